/*
 * Walks folders breadth first in search of one device and inode pair. find() picks the starting
 * folders, scanTree() works through a queue for each, and scanFolder() reads one folder and adds
 * its subfolders to that queue. The visited set and the remaining budget are shared by all the
 * trees, so a wider tree skips what a narrower one has read, and the whole search has one limit.
 */
#include "InodeSearch.h"

#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

QByteArray joined(const QByteArray& folder, const char* name)
{
    QByteArray path = folder;
    if (!path.endsWith('/'))
        path.append('/');
    return path.append(name);
}

// Textual, so that it always ends at the root: "/.." is its own parent.
QString parentOf(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    // "/a/b" gives "/a"; for "/a" the slash is at 0 and for an empty path there is none, and both
    // give "/".
    return slash <= 0 ? QStringLiteral("/") : clean.left(slash);
}
}

InodeSearch::InodeSearch(const FileIdentity& identity, int budget)
    : identity(identity)
    , budget(budget)
{
}

std::optional<QString> InodeSearch::find(const QString& oldPath)
{
    oldName = NativePath::encode(QDir::cleanPath(oldPath).section(u'/', -1));
    const QString home = QDir::cleanPath(QDir::homePath());
    const QString root = QStringLiteral("/");
    QString folder = parentOf(oldPath);
    if (scanTree(NativePath::encode(folder)))
        return NativePath::decode(found);
    // Climbing stops at the home folder, and never reads the whole file system from its root.
    while (folder != home && folder != root) {
        folder = parentOf(folder);
        if (folder == root)
            break;
        if (scanTree(NativePath::encode(folder)))
            return NativePath::decode(found);
    }
    for (const QString& usual : usualFolders())
        if (scanTree(NativePath::encode(usual)))
            return NativePath::decode(found);
    return std::nullopt;
}

bool InodeSearch::scanTree(const QByteArray& root)
{
    QList<QByteArray> queue { root };
    for (qsizetype next = 0; next < queue.size() && budget > 0; ++next) {
        // A copy: reading the folder appends to the queue, which may move its contents.
        const QByteArray folder = queue[next];
        if (scanFolder(folder, queue))
            return true;
    }
    return false;
}

bool InodeSearch::scanFolder(const QByteArray& folder, QList<QByteArray>& queue)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // Checked on the open descriptor, so it describes the very folder that will be read. Staying
    // on one device is also what lets the visited set hold bare inode numbers.
    if (::fstat(fd, &info) != 0 || info.st_dev != identity.device || visited.contains(info.st_ino)) {
        ::close(fd);
        return false;
    }
    visited.insert(info.st_ino);
    // From here the stream owns the descriptor and closedir() closes it; only when this call fails
    // must it be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool seen = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        // With a budget of 1, one entry is examined and the second takes it to -1; scanTree() then
        // starts no further folder.
        if (--budget < 0)
            break;
        // The inode number comes with the entry, so the costlier identity call is made just for
        // entries that match it.
        if (entry->d_ino == identity.inode) {
            const std::optional<FileIdentity> candidate = FileIdentity::at(::dirfd(dir), entry->d_name);
            if (candidate && identity.isHeldBy(*candidate, oldName == entry->d_name)) {
                found = joined(folder, entry->d_name);
                seen = true;
                break;
            }
        }
        bool isFolder = entry->d_type == DT_DIR;
        // Some file systems leave the type out, and without this extra call their subfolders would
        // not be searched.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat child;
            isFolder = ::fstatat(::dirfd(dir), entry->d_name, &child, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(child.st_mode);
        }
        // Spares the queue folders already read; scanFolder() checks again, since a folder may be
        // reached twice before it is read.
        if (isFolder && !visited.contains(entry->d_ino))
            queue.append(joined(folder, entry->d_name));
    }
    ::closedir(dir);
    return seen;
}

QList<QString> InodeSearch::usualFolders()
{
    QList<QString> folders;
    for (const auto location : { QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
             QStandardPaths::DownloadLocation, QStandardPaths::PicturesLocation, QStandardPaths::MusicLocation,
             QStandardPaths::MoviesLocation })
        folders.append(QStandardPaths::writableLocation(location));
    // Moving a file to the trash on the same device keeps its inode, so it can still be recognised
    // there.
    folders.append(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files"));
    return folders;
}
