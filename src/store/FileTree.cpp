#include "FileTree.h"

#include "MountPlace.h"
#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace {
constexpr mode_t folderMode = S_IRWXU;
constexpr mode_t fileMode = S_IRUSR | S_IWUSR;

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    bool valid() const { return fd >= 0; }

private:
    int fd;
};

// An open folder listed entry by entry; owns its descriptor.
class Listing {
public:
    explicit Listing(int fd) : dir(fd >= 0 ? ::fdopendir(fd) : nullptr)
    {
        if (fd >= 0 && !dir)
            ::close(fd);
    }
    ~Listing()
    {
        if (dir)
            ::closedir(dir);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    bool valid() const { return dir != nullptr; }
    int fd() const { return ::dirfd(dir); }
    // The next name other than "." and "..", or null at the end.
    const char* next()
    {
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (!(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))))
                return name;
        }
        return nullptr;
    }

private:
    DIR* dir;
};

struct Identity {
    dev_t device;
    ino_t inode;
};

int openFolder(int at, const char* name)
{
    return ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The folder a caller names; a link on its path is its own choice and is followed.
int openGivenFolder(const QString& path)
{
    return ::open(NativePath::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyContents(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!writeAll(to, buffer, got))
            return false;
    }
}

bool keepTimes(int fd, const struct stat& source)
{
    const struct timespec times[2] = { source.st_atim, source.st_mtim };
    return ::futimens(fd, times) == 0;
}

bool copyLink(int fromDir, const char* fromName, int toDir, const char* toName, const struct stat& info)
{
    QByteArray target(qsizetype(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, Qt::Uninitialized);
    const ssize_t length = ::readlinkat(fromDir, fromName, target.data(), size_t(target.size()));
    if (length < 0 || length >= target.size())
        return false;
    target.truncate(length);
    return ::symlinkat(target.constData(), toDir, toName) == 0;
}

bool copyFile(int fromDir, const char* fromName, int toDir, const char* toName)
{
    const Descriptor from(::openat(fromDir, fromName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!from.valid() || ::fstat(from.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const mode_t mode = fileMode | (info.st_mode & S_IXUSR);
    const Descriptor to(::openat(toDir, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    return to.valid() && copyContents(from.get(), to.get()) && keepTimes(to.get(), info);
}

bool copyEntry(int fromDir, const char* fromName, int toDir, const char* toName, const Identity& receiver);

bool copyFolder(int fromDir, const char* fromName, int toDir, const char* toName, const Identity& receiver)
{
    Listing from(openFolder(fromDir, fromName));
    struct stat info;
    if (!from.valid() || ::fstat(from.fd(), &info) != 0)
        return false;
    if (::mkdirat(toDir, toName, folderMode) != 0)
        return false;
    const Descriptor to(openFolder(toDir, toName));
    if (!to.valid())
        return false;
    while (const char* name = from.next())
        if (!copyEntry(from.fd(), name, to.get(), name, receiver))
            return false;
    return keepTimes(to.get(), info);
}

bool copyEntry(int fromDir, const char* fromName, int toDir, const char* toName, const Identity& receiver)
{
    struct stat info;
    if (::fstatat(fromDir, fromName, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (S_ISLNK(info.st_mode))
        return copyLink(fromDir, fromName, toDir, toName, info);
    if (S_ISREG(info.st_mode))
        return copyFile(fromDir, fromName, toDir, toName);
    if (!S_ISDIR(info.st_mode)) {
        // A pipe, socket or device has nothing to copy: left out of a folder, refused alone.
        const bool insideFolder = fromDir != AT_FDCWD;
        return insideFolder;
    }
    if (info.st_dev == receiver.device && info.st_ino == receiver.inode)
        return true;
    return copyFolder(fromDir, fromName, toDir, toName, receiver);
}

bool removeContents(int parent, const char* name, const MountPlace& place)
{
    Listing folder(openFolder(parent, name));
    if (!folder.valid() || MountPlace::of(folder.fd()) != place)
        return false;
    bool removed = true;
    while (const char* child = folder.next()) {
        struct stat childInfo;
        if (::fstatat(folder.fd(), child, &childInfo, AT_SYMLINK_NOFOLLOW) != 0) {
            removed = false;
            continue;
        }
        const bool isFolder = S_ISDIR(childInfo.st_mode);
        if (isFolder && !removeContents(folder.fd(), child, place))
            removed = false;
        else if (::unlinkat(folder.fd(), child, isFolder ? AT_REMOVEDIR : 0) != 0)
            removed = false;
    }
    return removed;
}

// Whether the folder `name` inside `parent`, or a folder anywhere below it, is on another
// mount than `place`. Links are not followed; what cannot be opened is not looked into.
bool holdsOtherMount(int parent, const char* name, const MountPlace& place)
{
    Listing folder(openFolder(parent, name));
    if (!folder.valid())
        return false;
    if (MountPlace::of(folder.fd()) != place)
        return true;
    while (const char* child = folder.next()) {
        struct stat childInfo;
        if (::fstatat(folder.fd(), child, &childInfo, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(childInfo.st_mode)
            && holdsOtherMount(folder.fd(), child, place))
            return true;
    }
    return false;
}

// The folder at `path` itself, never through a link in its last part; -1 when it is a link,
// missing or not a folder. Only a handle: it needs no permission to read the folder.
int openOwnFolder(const QString& path)
{
    return ::open(NativePath::encode(QDir::cleanPath(path)).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Whether the open folder `fd` is on a mount other than the folder above it's: a mount
// point. Unknown mounts count as other.
bool isMountPoint(int fd)
{
    const Descriptor above(::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!above.valid())
        return true;
    const MountPlace own = MountPlace::of(fd);
    return !own.known() || own != MountPlace::of(above.get());
}

bool isPlainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}
}

bool FileTree::copy(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    const Descriptor receiver(openGivenFolder(targetInfo.path()));
    struct stat info;
    if (!receiver.valid() || ::fstat(receiver.get(), &info) != 0)
        return false;
    return copyEntry(AT_FDCWD, NativePath::encode(source).constData(), receiver.get(),
        NativePath::encode(targetInfo.fileName()).constData(), Identity { info.st_dev, info.st_ino });
}

QList<QByteArray> FileTree::entries(const QString& folder)
{
    QList<QByteArray> names;
    Listing listing(openGivenFolder(folder));
    if (!listing.valid())
        return names;
    while (const char* name = listing.next())
        names.append(QByteArray(name));
    return names;
}

FileTree::Refusal FileTree::refusal(const QString& folder)
{
    const QByteArray path = NativePath::encode(QDir::cleanPath(folder));
    struct stat info;
    if (::lstat(path.constData(), &info) != 0)
        return Refusal::None;
    if (S_ISLNK(info.st_mode))
        return Refusal::Link;
    const Descriptor own(openOwnFolder(folder));
    return own.valid() && isMountPoint(own.get()) ? Refusal::Mount : Refusal::None;
}

FileTree::Refusal FileTree::refusal(const QString& folder, const QByteArray& name)
{
    if (const Refusal own = refusal(folder); own != Refusal::None)
        return own;
    const Descriptor parent(openOwnFolder(folder));
    if (!parent.valid() || !isPlainName(name))
        return Refusal::None;
    return holdsOtherMount(parent.get(), name.constData(), MountPlace::of(parent.get())) ? Refusal::Mount : Refusal::None;
}

bool FileTree::removeEntry(const QString& folder, const QByteArray& name)
{
    if (!isPlainName(name))
        return false;
    // A folder that is itself a link leads to someone else's files, and one mounted where it
    // is may be anyone's: nothing in either is deleted.
    const Descriptor parent(::open(NativePath::encode(QDir::cleanPath(folder)).constData(),
        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!parent.valid() || isMountPoint(parent.get())
        || ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlinkat(parent.get(), name.constData(), 0) == 0;
    // A folder mounted here, even from the same device (a bind mount), is never emptied.
    const MountPlace place = MountPlace::of(parent.get());
    if (!place.known() || !removeContents(parent.get(), name.constData(), place))
        return false;
    return ::unlinkat(parent.get(), name.constData(), AT_REMOVEDIR) == 0;
}

bool FileTree::removeFile(const QString& folder, const QByteArray& name)
{
    if (!isPlainName(name))
        return false;
    const Descriptor parent(openGivenFolder(folder));
    struct stat info;
    return parent.valid() && ::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(info.st_mode) && ::unlinkat(parent.get(), name.constData(), 0) == 0;
}
