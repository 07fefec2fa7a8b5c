#include "ZipArchive.h"

#include "FileTree.h"
#include "MadeFile.h"
#include "PathText.h"
#include "TextRules.h"
#include "ZipDeflater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUtf8StringView>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

zip_flags_t nameFlags(const QByteArray& name)
{
    return QUtf8StringView(name).isValidUtf8() ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW;
}

// Fills a new archive, counting the bytes of the files it will read.
class Packer {
    // A file whose content the archive reads when it is closed.
    struct File {
        zip_uint64_t index;
        QByteArray path;
        qint64 size;
        // One of the paths asked for, not a file inside a folder.
        bool asked;
        // Worth a try at compressing.
        bool compressible;
    };

public:
    explicit Packer(zip_t* zip)
        : zip(zip)
    {
    }

    // Adds what lies at `path` under `name`; false when nothing could be added.
    bool add(const QByteArray& path, const QByteArray& name)
    {
        struct stat info;
        if (::lstat(path.constData(), &info) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            return addLink(path, name, info);
        if (S_ISDIR(info.st_mode))
            return addFolder(path, name, info);
        if (S_ISREG(info.st_mode))
            return addFile(path, name, info);
        // Pipes, sockets and devices have no content to pack.
        return false;
    }

    // Adds one of the paths the archive was asked for, inside its top-level folder.
    bool addTop(const QByteArray& path, const QByteArray& name)
    {
        if (!add(path, name))
            return false;
        if (!files.empty() && files.back().path == path)
            files.back().asked = true;
        else
            ++otherAsked;
        return true;
    }

    // Whether anything asked for is still in the archive.
    bool holdsAny() const
    {
        return otherAsked > 0 || std::any_of(files.begin(), files.end(), [](const File& file) { return file.asked; });
    }

    // The archive's single top-level folder, made now.
    bool addRoot(const QByteArray& name)
    {
        const zip_int64_t index = zip_dir_add(zip, name.constData(), nameFlags(name));
        return index >= 0 && describe(index, S_IFDIR | 0755, ::time(nullptr));
    }

    bool addFolder(const QByteArray& path, const QByteArray& name, const struct stat& info)
    {
        const zip_int64_t index = zip_dir_add(zip, name.constData(), nameFlags(name));
        if (index < 0 || !describe(index, S_IFDIR | (info.st_mode & 07777), info.st_mtime))
            return false;
        for (const QByteArray& entry : FileTree::entries(QFile::decodeName(path)))
            add(path + '/' + entry, name + '/' + entry);
        return true;
    }

    qint64 fileBytes() const { return bytes; }

    // Has the files worth it compressed on every core while the archive is written, their
    // entries then copying what the workers made, and marks the others to be stored. False
    // when the compressed entries cannot be made.
    bool compressMeanwhile(ZipDeflater& deflater)
    {
        std::vector<size_t> candidates;
        std::vector<QByteArray> paths;
        std::vector<qint64> sizes;
        for (size_t at = 0; at < files.size(); ++at)
            if (files[at].compressible) {
                candidates.push_back(at);
                paths.push_back(files[at].path);
                sizes.push_back(files[at].size);
            }
        if (candidates.empty())
            return true;
        if (!deflater.start(paths, sizes))
            return false;
        for (size_t candidate = 0; candidate < candidates.size(); ++candidate) {
            const zip_uint64_t index = files[candidates[candidate]].index;
            if (!deflater.compresses(candidate)) {
                zip_set_file_compression(zip, index, ZIP_CM_STORE, 0);
                continue;
            }
            zip_source_t* source = deflater.source(candidate);
            if (!source || zip_file_replace(zip, index, source, 0) != 0) {
                zip_source_free(source);
                return false;
            }
        }
        return true;
    }

    // Leaves out the files that can no longer be read, which the archive reads only when it
    // is closed; false when there were none.
    bool dropUnreadable()
    {
        bool dropped = false;
        for (auto file = files.begin(); file != files.end();) {
            const int descriptor = ::open(file->path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
            if (descriptor >= 0) {
                ::close(descriptor);
                ++file;
                continue;
            }
            zip_delete(zip, file->index);
            bytes -= file->size;
            file = files.erase(file);
            dropped = true;
        }
        return dropped;
    }

private:
    bool addFile(const QByteArray& path, const QByteArray& name, const struct stat& info)
    {
        // The archive is written only when it is closed; a file that cannot be read then
        // would spoil all of it.
        if (::access(path.constData(), R_OK) != 0)
            return false;
        zip_source_t* source = zip_source_file(zip, path.constData(), 0, -1);
        if (!source)
            return false;
        const zip_int64_t index = added(name, source);
        // Empty files and those compressed already are stored; the others may be compressed.
        const bool compressible = info.st_size > 0 && !ZipDeflater::isCompressedType(path);
        if (index < 0
            || zip_set_file_compression(zip, zip_uint64_t(index), compressible ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0
            || !describe(index, S_IFREG | (info.st_mode & 07777), info.st_mtime))
            return false;
        bytes += info.st_size;
        files.push_back({ zip_uint64_t(index), path, info.st_size, false, compressible });
        return true;
    }

    bool addLink(const QByteArray& path, const QByteArray& name, const struct stat& info)
    {
        QByteArray target(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0 || length >= target.size())
            return false;
        // The archive frees its own copy of the link's target.
        void* copy = std::malloc(size_t(length) + 1);
        if (!copy)
            return false;
        std::memcpy(copy, target.constData(), size_t(length));
        zip_source_t* source = zip_source_buffer(zip, copy, zip_uint64_t(length), 1);
        if (!source) {
            std::free(copy);
            return false;
        }
        const zip_int64_t index = added(name, source);
        return index >= 0 && zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) == 0
            && describe(index, S_IFLNK | 0777, info.st_mtime);
    }

    zip_int64_t added(const QByteArray& name, zip_source_t* source)
    {
        const zip_int64_t index = zip_file_add(zip, name.constData(), source, nameFlags(name));
        if (index < 0)
            zip_source_free(source);
        return index;
    }

    // Unix type, permissions and modification time, so unpacking restores them.
    bool describe(zip_int64_t index, mode_t mode, time_t modified)
    {
        const zip_uint64_t at = zip_uint64_t(index);
        return zip_file_set_external_attributes(zip, at, 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16) == 0
            && zip_file_set_mtime(zip, at, modified, 0) == 0;
    }


    zip_t* zip;
    qint64 bytes = 0;
    std::vector<File> files;
    // Folders and links asked for, which are never left out.
    int otherAsked = 0;
};

void reportProgress(zip_t*, double share, void* state)
{
    const auto& [progress, total] = *static_cast<std::pair<const PictureCodec::Progress*, qint64>*>(state);
    (*progress)(qint64(share * double(total)), total);
}

// A thread asked to stop stops writing the archive.
int interrupted(zip_t*, void*)
{
    return QThread::currentThread()->isInterruptionRequested() ? 1 : 0;
}

} // namespace

QStringList ZipArchive::entryNames(const QStringList& paths)
{
    QSet<QString> used;
    QStringList names;
    for (const QString& path : paths) {
        const QString extension = PathText::extension(path);
        QString name = PathText::lastComponent(path);
        for (int counter = 2; used.contains(TextRules::canonical(TextRules::lowercased(name))); ++counter)
            name = PathText::stem(path) + u' ' + QString::number(counter)
                + (extension.isEmpty() ? QString() : u'.' + extension);
        used.insert(TextRules::canonical(TextRules::lowercased(name)));
        names.append(name);
    }
    return names;
}

bool ZipArchive::write(const QString& archive, const QString& root, const QStringList& paths,
    const PictureCodec::Progress& progress)
{
    if (!MadeFile::isPlainName(root))
        return false;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!zip)
        return false;
    Packer packer(zip);
    const QByteArray top = root.toUtf8();
    if (packer.addRoot(top)) {
        const QStringList names = entryNames(paths);
        for (qsizetype at = 0; at < paths.size(); ++at)
            if (MadeFile::isPlainName(names[at]))
                packer.addTop(QFile::encodeName(QDir::cleanPath(paths[at])), top + '/' + names[at].toUtf8());
    }
    std::pair<const PictureCodec::Progress*, qint64> state { &progress, std::max<qint64>(packer.fileBytes(), 1) };
    // Nothing is read before this first report.
    if (progress)
        progress(0, state.second);
    const QThread* caller = QThread::currentThread();
    ZipDeflater deflater(QFileInfo(archive).path(), [caller] { return caller->isInterruptionRequested(); });
    if (!packer.holdsAny() || !packer.compressMeanwhile(deflater)) {
        zip_discard(zip);
        return false;
    }
    if (progress)
        zip_register_progress_callback_with_state(zip, 0.001, reportProgress, nullptr, &state);
    zip_register_cancel_callback_with_state(zip, interrupted, nullptr, nullptr);
    // libzip streams the files into a temporary file beside the archive, and renames it
    // only when everything was written. A file deleted meanwhile spoils that attempt; the
    // archive is then made again from the rest.
    do {
        state.second = std::max<qint64>(packer.fileBytes(), 1);
        if (zip_close(zip) == 0)
            return true;
    } while (packer.dropUnreadable() && packer.holdsAny());
    zip_discard(zip);
    return false;
}
