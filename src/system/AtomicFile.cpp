#include "AtomicFile.h"

#include <QSaveFile>

#include <unistd.h>

bool AtomicFile::write(const QString& path, const QByteArray& bytes, std::optional<QFileDevice::Permissions> permissions,
    Sync sync)
{
    // A file left open is removed with its temporary when it goes.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && (!permissions || file.setPermissions(*permissions))
        && file.write(bytes) == bytes.size() && commit(file, sync);
}

bool AtomicFile::commit(QSaveFile& file, Sync sync)
{
    if (!file.isOpen())
        return false;
    // The buffer is written out and synced here, where a failure can still stop the rename.
    if (file.error() != QFileDevice::NoError || !file.flush()
        || (sync == Sync::ToDisk && ::fsync(file.handle()) != 0)) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}
