#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// What tells one file from another: its device and inode number, and its birth time where
// the file system records one. A freed inode number is handed to the next new file at once,
// so the number alone does not name a file for long.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    // Nanoseconds since 1970; absent where the file system keeps no birth time.
    std::optional<qint64> birth;

    // The identity of the entry `name` in the open folder `folder` (or of the path `name`
    // with AT_FDCWD); a symbolic link is taken itself, not followed.
    static std::optional<FileIdentity> at(int folder, const char* name);
    static std::optional<FileIdentity> of(const QByteArray& nativePath);

    // Whether `found` is the file this identity was taken of. Without a birth time on both
    // sides the inode number proves nothing by itself, so it counts only where the caller
    // knows `found` sits at the recorded path or under the recorded name.
    bool isHeldBy(const FileIdentity& found, bool atRecordedPathOrName) const;
};
