#pragma once

#include <QString>
#include <QTemporaryDir>

// A real file system of a few megabytes (tmpfs) mounted for one test, which the test can
// fill to the last byte or make read-only. Mounting needs root, as in CI.
class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes = 2 * 1024 * 1024);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty once mounted; otherwise why it could not be, for QSKIP.
    QString whyNot() const { return reason; }
    QString path() const { return place.path(); }
    QString filePath(const QString& name) const { return place.filePath(name); }

    // Writes a filler file until no byte fits any more; true when the disk is full.
    bool fill();
    // Removes the filler again.
    bool makeRoom();
    // Remounts it read-only, or writable again.
    bool setReadOnly(bool readOnly);

private:
    QTemporaryDir place;
    QString options;
    QString reason;
};
