#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

class QSaveFile;

// Replacing a file whole: the new bytes go to a temporary beside it, which is renamed over
// the old file only when every byte has reached the disk. QSaveFile alone renames even
// when flushing its buffer failed (a full disk), leaving an empty or cut-off file.
class AtomicFile {
public:
    // Writes `bytes` as the whole of `path`, with `permissions` when given; false leaves
    // the old file exactly as it was and no temporary behind.
    static bool write(const QString& path, const QByteArray& bytes,
        std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // Renames `file` into place when all that was written to it is on the disk; otherwise
    // cancels it and removes its temporary.
    static bool commit(QSaveFile& file);
};
