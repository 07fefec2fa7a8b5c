/*
 * Reads device, inode and birth time with one statx call and compares two such readings, falling
 * back on the caller's knowledge of the place when a birth time is missing.
 */
#include "FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

std::optional<FileIdentity> FileIdentity::at(int folder, const char* name)
{
    struct statx info;
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_BTIME, &info) != 0)
        return std::nullopt;
    FileIdentity identity { quint64(makedev(info.stx_dev_major, info.stx_dev_minor)), quint64(info.stx_ino), std::nullopt };
    // The mask tells whether the file system supplied a birth time; without this test an unfilled
    // field would pass for a real time.
    if (info.stx_mask & STATX_BTIME)
        identity.birth = qint64(info.stx_btime.tv_sec) * 1000000000 + qint64(info.stx_btime.tv_nsec);
    return identity;
}

std::optional<FileIdentity> FileIdentity::of(const QByteArray& nativePath)
{
    return at(AT_FDCWD, nativePath.constData());
}

bool FileIdentity::isHeldBy(const FileIdentity& found, bool atRecordedPathOrName) const
{
    if (found.device != device || found.inode != inode)
        return false;
    if (birth && found.birth)
        return *birth == *found.birth;
    return atRecordedPathOrName;
}
