/*
 * Asks the kernel which mount an open descriptor lies on, through statx first and through the
 * descriptor's /proc entry when statx leaves the mount id out.
 */
#include "MountPlace.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
// Before statx reported mount ids (Linux 5.8), /proc told them for each descriptor.
std::uint64_t mountIdFromProc(int fd)
{
    QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(fd));
    if (!info.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("mnt_id:"))
            return line.mid(7).trimmed().toULongLong();
    return 0;
}
}

MountPlace MountPlace::of(int fd)
{
    MountPlace place;
    struct statx info;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &info) != 0)
        return place;
    place.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    // The mask bit is set only when the kernel filled the id in; an older kernel leaves it clear.
    place.mount = (info.stx_mask & STATX_MNT_ID) ? info.stx_mnt_id : mountIdFromProc(fd);
    return place;
}
