/*
 * Mounts a tmpfs of limited size over a temporary folder and unmounts it at the end. The
 * constructor records a failure in `reason` instead of throwing, and an empty `reason` is what
 * later marks the mount as present.
 */
#include "SmallFileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace {
const QString fillerName = QStringLiteral(".filler");
}

SmallFileSystem::SmallFileSystem(qint64 bytes)
    : options(QStringLiteral("size=%1,mode=0700").arg(bytes))
{
    if (::geteuid() != 0)
        reason = QStringLiteral("mounting a small file system needs root");
    else if (!place.isValid())
        reason = QStringLiteral("no temporary folder");
    else if (::mount("tmpfs", QFile::encodeName(place.path()).constData(), "tmpfs", 0, options.toLatin1().constData()) != 0)
        reason = QStringLiteral("mount failed: ") + QString::fromLocal8Bit(strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    // This runs before `place` removes its folder. MNT_DETACH lets the unmount succeed even while
    // files are still open there.
    if (reason.isEmpty())
        ::umount2(QFile::encodeName(place.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::fill()
{
    QFile filler(filePath(fillerName));
    // Unbuffered makes each write report what the file system accepted, not what Qt's buffer took.
    // Append continues an existing filler.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // What is left is smaller than a block: filled byte by byte.
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

bool SmallFileSystem::makeRoom()
{
    return QFile::remove(filePath(fillerName));
}

bool SmallFileSystem::setReadOnly(bool readOnly)
{
    // Leaving out MS_RDONLY makes it writable again.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(place.path()).constData(), "tmpfs", flags, options.toLatin1().constData()) == 0;
}
