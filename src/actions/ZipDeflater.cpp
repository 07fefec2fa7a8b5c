/*
 * Compresses files on several threads for a ZIP archive that another thread is writing. `start`
 * tries each file, groups those worth compressing into batches and has the pool write each batch
 * as a temporary archive; `source` then gives libzip a source that waits for the file's batch and
 * passes on its compressed bytes. So `start` comes before `source`, and this object must outlive
 * the archive that uses its sources. A worker has its batch and that batch's files to itself until
 * it sets `done` under `lock`; the reading side looks at the results only after that.
 */
#include "ZipDeflater.h"

#include <QFile>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <zlib.h>

#include <algorithm>
#include <fcntl.h>
#include <numeric>
#include <unistd.h>

namespace {
// The level of zip's own default.
constexpr zip_uint32_t compressionLevel = 6;
// The block a trial compresses; files no larger are always compressed, as zip does.
constexpr qint64 trialBytes = 64 * 1024;
// What the trial must save for the file to be compressed.
constexpr double trialKept = 0.97;
// Enough batches for every core to stay busy to the end, yet few enough archives open at once.
constexpr qint64 smallestBatch = 256 * 1024;
constexpr qint64 largestBatch = 8 * 1024 * 1024;
constexpr qint64 mostBatches = 256;

// Whether compressing the file's first block shrinks it enough to be worth the time.
bool shrinks(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    // A file that cannot be opened counts as worth compressing; if it still cannot be opened when
    // its batch is written, the batch marks it unreadable there.
    if (descriptor < 0)
        return true;
    QByteArray block(trialBytes, Qt::Uninitialized);
    const ssize_t read = ::read(descriptor, block.data(), size_t(block.size()));
    ::close(descriptor);
    // Less than a full block, including the -1 of a failed read, goes without a trial.
    if (read < trialBytes)
        return true;
    uLongf packed = compressBound(uLong(read));
    QByteArray out(qsizetype(packed), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(block.constData()),
            uLong(read), 1) != Z_OK)
        return true;
    // A block of 65,536 bytes must pack into 63,569 bytes or fewer, since 0.97 of it is 63,569.92.
    // The trial runs at the fast level 1, so it only estimates what the real level will save.
    return double(packed) < trialKept * double(read);
}

// A non-zero result makes libzip give up the `zip_close` in progress, which is how a long batch
// ends early.
int cancelWhenStopping(zip_t*, void* deflater)
{
    return (*static_cast<const std::function<bool()>*>(deflater))() ? 1 : 0;
}
} // namespace

ZipDeflater::ZipDeflater(const QString& folder, std::function<bool()> stopped)
    : parts(folder + QStringLiteral("/.zip-parts-XXXXXX"))
    , stopped(std::move(stopped))
{
    pool.setMaxThreadCount(QThread::idealThreadCount());
}

// `abandoned` is set before the wait so that running batches cancel instead of finishing. The wait
// itself is needed because the tasks use `this` and references to batches. The readers go last,
// when no worker is left.
ZipDeflater::~ZipDeflater()
{
    abandoned = true;
    pool.waitForDone();
    for (Batch& batch : batches)
        if (batch.reader)
            zip_discard(batch.reader);
}

bool ZipDeflater::isCompressedType(const QByteArray& path)
{
    static const QSet<QByteArray> extensions {
        // pictures
        "jpg", "jpeg", "png", "gif", "webp", "heic", "heif", "avif", "jxl",
        // audio and video
        "mp3", "m4a", "aac", "ogg", "oga", "opus", "flac", "mp4", "m4v", "mov", "mkv", "webm", "avi", "wmv",
        // archives and packages
        "zip", "gz", "tgz", "bz2", "xz", "txz", "zst", "lz", "lzma", "7z", "rar", "jar", "apk", "deb", "rpm",
        "dmg", "epub", "docx", "xlsx", "pptx", "odt", "ods", "odp"
    };
    // Requiring the dot after the last slash keeps a folder's dot from counting: "a.zip/notes" has
    // no extension here, while "b/X.TAR.GZ" gives "gz".
    const qsizetype dot = path.lastIndexOf('.');
    return dot > path.lastIndexOf('/') && extensions.contains(path.mid(dot + 1).toLower());
}

bool ZipDeflater::start(const std::vector<QByteArray>& paths, const std::vector<qint64>& sizes)
{
    if (!parts.isValid())
        return false;
    files.clear();
    for (const QByteArray& path : paths)
        files.push_back({ path });
    // Each call writes only its own element, so no lock is needed, and the map blocks until all
    // the verdicts that `plan` depends on are in.
    QtConcurrent::blockingMap(files, [](File& file) { file.compressed = shrinks(file.path); });
    std::vector<qint64> compressedSizes(sizes.size(), 0);
    for (size_t file = 0; file < files.size(); ++file)
        compressedSizes[file] = files[file].compressed ? sizes[file] : 0;
    // All batches must exist before the first task starts, because each task keeps a reference
    // into `batches`.
    plan(compressedSizes);
    for (Batch& batch : batches)
        pool.start([this, &batch] {
            // `compress` reports failure through `batch.failed` and returns normally, so `done` is
            // set in that case too; otherwise a reader waiting for this batch would never wake.
            compress(batch);
            const std::lock_guard<std::mutex> guard(lock);
            batch.done = true;
            finished.notify_all();
        });
    return true;
}

zip_source_t* ZipDeflater::source(size_t file)
{
    // The source owns `pending` once it is created and deletes it on `ZIP_SOURCE_FREE`. If
    // creation fails, that command never comes, so it is deleted below.
    auto* pending = new Pending { this, file, nullptr, {} };
    zip_error_init(&pending->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(readPending, pending, &error);
    zip_error_fini(&error);
    if (!source) {
        zip_error_fini(&pending->error);
        delete pending;
    }
    return source;
}

// Reads the compressed entry once its batch is done; the archive copies it as it is, as
// its description says it is compressed.
zip_int64_t ZipDeflater::readPending(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* pending = static_cast<Pending*>(state);
    // Copies the inner source's error into `pending`, where libzip fetches it with
    // `ZIP_SOURCE_ERROR`; without an inner source, because the batch failed or the file was
    // unreadable, it is a plain read error.
    const auto failed = [pending](zip_source_t* from) {
        if (from)
            zip_error_set(&pending->error, zip_error_code_zip(zip_source_error(from)), zip_error_code_system(zip_source_error(from)));
        else
            zip_error_set(&pending->error, ZIP_ER_READ, 0);
        return zip_int64_t(-1);
    };
    switch (command) {
    // Both this and opening fetch the entry if it is still missing, so whichever comes first waits
    // for the batch, and the other reuses the entry.
    case ZIP_SOURCE_STAT:
        if (!pending->entry)
            pending->entry = pending->deflater->compressedEntry(pending->file);
        if (!pending->entry || zip_source_stat(pending->entry, static_cast<zip_stat_t*>(data)) < 0)
            return failed(pending->entry);
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_OPEN:
        if (!pending->entry)
            pending->entry = pending->deflater->compressedEntry(pending->file);
        return pending->entry && zip_source_open(pending->entry) == 0 ? 0 : failed(pending->entry);
    case ZIP_SOURCE_READ: {
        const zip_int64_t read = zip_source_read(pending->entry, data, length);
        return read < 0 ? failed(pending->entry) : read;
    }
    case ZIP_SOURCE_CLOSE:
        zip_source_close(pending->entry);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&pending->error, data, length);
    case ZIP_SOURCE_FREE:
        if (pending->entry)
            zip_source_free(pending->entry);
        zip_error_fini(&pending->error);
        delete pending;
        return 0;
    // Seeking is not offered, so libzip can only read the entry from front to back. The -1 ends
    // the argument list.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, zip_source_cmd_t(-1));
    default:
        zip_error_set(&pending->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Workers call this, so `stopped` must work from any thread; `ZipArchive::write` therefore
// captures its own thread instead of asking for the current one.
bool ZipDeflater::stopping() const
{
    return abandoned || stopped();
}

// Batches of neighbouring files of about equal bytes.
void ZipDeflater::plan(const std::vector<qint64>& sizes)
{
    const qint64 total = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
    const qint64 cores = std::max(1, QThread::idealThreadCount());
    // With 8 cores, 64 MiB in total gives 64 / 32 = 2 MiB per batch. With 4 GiB the 8 MiB cap
    // applies first, but 4 GiB / 256 = 16 MiB is larger and wins, which keeps the number of
    // archives bounded.
    const qint64 target = std::max({ smallestBatch, std::min(largestBatch, total / (4 * cores)), total / mostBatches });
    batches.clear();
    for (size_t file = 0; file < files.size(); ++file) {
        if (!files[file].compressed)
            continue;
        // A batch closes only once it has reached the target, so it may exceed it by most of a
        // file: at 2 MiB, files of 1.5, 1 and 3 MiB give batches of 2.5 and 3 MiB.
        if (batches.empty() || batches.back().bytes >= target)
            batches.push_back({ {}, 0, QFile::encodeName(parts.filePath(QString::number(batches.size()) + QStringLiteral(".zip"))) });
        files[file].batch = batches.size() - 1;
        batches.back().files.push_back(file);
        batches.back().bytes += sizes[file];
    }
}

void ZipDeflater::compress(Batch& batch)
{
    int error = 0;
    zip_t* archive = stopping() ? nullptr : zip_open(batch.archive.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        batch.failed = true;
        return;
    }
    for (const size_t at : batch.files) {
        File& file = files[at];
        zip_source_t* source = zip_source_file(archive, file.path.constData(), 0, -1);
        // The file's index serves as entry name, as it is unique within the batch even when two
        // files share a name. From a successful add on, the archive owns the source; after a
        // failed one it is freed here.
        const zip_int64_t entry = source ? zip_file_add(archive, QByteArray::number(qulonglong(at)).constData(), source, 0) : -1;
        if (entry < 0) {
            zip_source_free(source);
            file.unreadable = true;
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(entry), ZIP_CM_DEFLATE, compressionLevel);
        file.entry = zip_uint64_t(entry);
    }
    const std::function<bool()> stop = [this] { return stopping(); };
    // The archive keeps a pointer to the local `stop`, which is valid because the archive is
    // closed or discarded before this method returns.
    zip_register_cancel_callback_with_state(archive, cancelWhenStopping, nullptr, const_cast<std::function<bool()>*>(&stop));
    // A file deleted meanwhile spoils the attempt; the batch is then made again from the rest.
    while (holdsAny(batch) && zip_close(archive) != 0) {
        // A failed close leaves the archive open for another try. Each retry needs at least one
        // newly dropped file, so the loop ends; a failure with every file still readable, such as
        // a full disk, fails the batch.
        if (stopping() || !dropUnreadable(archive, batch)) {
            batch.failed = true;
            break;
        }
    }
    // A successful `zip_close` has already freed the archive, so only the other outcomes discard
    // it. A batch left without files is not `failed`, but each of its files is marked unreadable.
    if (batch.failed || !holdsAny(batch))
        zip_discard(archive);
}

bool ZipDeflater::dropUnreadable(zip_t* archive, const Batch& batch)
{
    bool dropped = false;
    for (const size_t at : batch.files) {
        File& file = files[at];
        if (file.unreadable)
            continue;
        const int descriptor = ::open(file.path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor >= 0) {
            ::close(descriptor);
            continue;
        }
        zip_delete(archive, file.entry);
        file.unreadable = true;
        dropped = true;
    }
    return dropped;
}

bool ZipDeflater::holdsAny(const Batch& batch) const
{
    return std::any_of(batch.files.begin(), batch.files.end(), [this](size_t at) { return !files[at].unreadable; });
}

zip_source_t* ZipDeflater::compressedEntry(size_t file)
{
    Batch& batch = batches[files[file].batch];
    {
        // The wait also ends after a stop request, since cancelled batches set `done` as well.
        // Taking the lock makes the worker's writes to `failed` and `unreadable` visible here.
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [&batch] { return batch.done; });
    }
    if (batch.failed || files[file].unreadable)
        return nullptr;
    // The reader is opened on first use and shared by all entries of the batch; it stays open
    // until the destructor, because the sources made from it read through it.
    if (!batch.reader) {
        int error = 0;
        batch.reader = zip_open(batch.archive.constData(), ZIP_RDONLY, &error);
    }
    // The whole entry from its start: copied as compressed. The batch's archive also takes
    // any error.
    return batch.reader ? zip_source_zip(batch.reader, batch.reader, files[file].entry, 0, 0, -1) : nullptr;
}
