#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file an action makes, alone in a new UUID folder of the items folder, the layout of a
// kept copy. Unless it is kept, the folder goes again with whatever was written into it.
class MadeFile {
public:
    // Nothing when `fileName` is not one plain path component or the folder cannot be made.
    static std::optional<MadeFile> create(const QString& itemsFolder, const QString& fileName);
    // Non-empty, without "/", and neither "." nor "..".
    static bool isPlainName(const QString& name);

    MadeFile(MadeFile&& other) noexcept;
    MadeFile(const MadeFile&) = delete;
    MadeFile& operator=(const MadeFile&) = delete;
    MadeFile& operator=(MadeFile&&) = delete;
    ~MadeFile();

    // Where the file is to be written.
    const QString& path() const { return file; }
    // Writes `bytes` as the whole file at once; false leaves no file.
    bool write(const QByteArray& bytes) const;
    // Keeps the written file, readable by its owner only, and gives its path; nothing when
    // no file was written.
    std::optional<QString> keep();

private:
    MadeFile(const QString& itemsFolder, const QString& holder, const QString& fileName);

    QString itemsFolder;
    QString holder;
    QString file;
    bool kept = false;
};
