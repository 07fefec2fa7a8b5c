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
    // Whether the rename waits until the bytes are on the disk. A cache's files need not:
    // after a crash one may be lost, yet none is ever seen cut off.
    enum class Sync { ToDisk, NotWaiting };

    // Writes `bytes` as the whole of `path`, with `permissions` when given; false leaves
    // the old file exactly as it was and no temporary behind.
    static bool write(const QString& path, const QByteArray& bytes,
        std::optional<QFileDevice::Permissions> permissions = std::nullopt, Sync sync = Sync::ToDisk);
    // Renames `file` into place when all that was written to it is on the disk (or, not
    // waiting, handed to the system); otherwise cancels it and removes its temporary.
    static bool commit(QSaveFile& file, Sync sync = Sync::ToDisk);
};
