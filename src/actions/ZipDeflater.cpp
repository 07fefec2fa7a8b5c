#include "ZipDeflater.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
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
    if (descriptor < 0)
        return true;
    QByteArray block(trialBytes, Qt::Uninitialized);
    const ssize_t read = ::read(descriptor, block.data(), size_t(block.size()));
    ::close(descriptor);
    if (read < trialBytes)
        return true;
    uLongf packed = compressBound(uLong(read));
    QByteArray out(qsizetype(packed), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &packed, reinterpret_cast<const Bytef*>(block.constData()),
            uLong(read), 1) != Z_OK)
        return true;
    return double(packed) < trialKept * double(read);
}

int cancelWhenStopped(zip_t*, void* stopped)
{
    return (*static_cast<const std::function<bool()>*>(stopped))() ? 1 : 0;
}
} // namespace

ZipDeflater::ZipDeflater(const QString& folder)
    : parts(folder + QStringLiteral("/.zip-parts-XXXXXX"))
{
}

ZipDeflater::~ZipDeflater()
{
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
    const qsizetype dot = path.lastIndexOf('.');
    return dot > path.lastIndexOf('/') && extensions.contains(path.mid(dot + 1).toLower());
}

bool ZipDeflater::run(const std::vector<QByteArray>& paths, const std::vector<qint64>& sizes,
    const std::function<bool()>& stopped, const std::function<void(qint64)>& done)
{
    if (!parts.isValid())
        return false;
    files.clear();
    for (const QByteArray& path : paths)
        files.push_back({ path });
    plan(sizes);

    QThreadPool pool;
    pool.setMaxThreadCount(QThread::idealThreadCount());
    QSemaphore finished;
    std::atomic<qint64> bytesDone = 0;
    for (Batch& batch : batches)
        pool.start([this, &batch, &stopped, &finished, &bytesDone] {
            compress(batch, stopped);
            bytesDone += batch.bytes;
            finished.release();
        });
    qint64 told = 0;
    for (size_t at = 0; at < batches.size(); ++at) {
        finished.acquire();
        const qint64 now = bytesDone;
        if (now > told)
            done(now - std::exchange(told, now));
    }
    return !stopped()
        && std::none_of(batches.begin(), batches.end(), [](const Batch& batch) { return batch.failed; });
}

zip_source_t* ZipDeflater::source(zip_t* archive, size_t file)
{
    zip_t* from = reader(batches[files[file].batch]);
    return from ? zip_source_zip(archive, from, files[file].entry, 0, 0, -1) : nullptr;
}

// Batches of neighbouring files of about equal bytes.
void ZipDeflater::plan(const std::vector<qint64>& sizes)
{
    qint64 total = 0;
    for (const qint64 size : sizes)
        total += size;
    const qint64 cores = std::max(1, QThread::idealThreadCount());
    const qint64 target = std::max({ smallestBatch, std::min(largestBatch, total / (4 * cores)), total / mostBatches });
    batches.clear();
    for (size_t file = 0; file < files.size(); ++file) {
        if (batches.empty() || batches.back().bytes >= target)
            batches.push_back({ {}, 0, QFile::encodeName(parts.filePath(QString::number(batches.size()) + QStringLiteral(".zip"))) });
        files[file].batch = batches.size() - 1;
        batches.back().files.push_back(file);
        batches.back().bytes += sizes[file];
    }
}

void ZipDeflater::compress(Batch& batch, const std::function<bool()>& stopped)
{
    if (stopped())
        return;
    int error = 0;
    zip_t* archive = zip_open(batch.archive.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        batch.failed = true;
        return;
    }
    bool any = false;
    for (const size_t at : batch.files) {
        File& file = files[at];
        if (!shrinks(file.path))
            continue;
        zip_source_t* source = zip_source_file(archive, file.path.constData(), 0, -1);
        const zip_int64_t entry = source ? zip_file_add(archive, QByteArray::number(qulonglong(at)).constData(), source, 0) : -1;
        if (entry < 0) {
            zip_source_free(source);
            file.outcome = Outcome::Unreadable;
            continue;
        }
        zip_set_file_compression(archive, zip_uint64_t(entry), ZIP_CM_DEFLATE, compressionLevel);
        file.entry = zip_uint64_t(entry);
        file.outcome = Outcome::Compressed;
        any = true;
    }
    if (!any) {
        zip_discard(archive);
        return;
    }
    zip_register_cancel_callback_with_state(archive, cancelWhenStopped, nullptr, const_cast<std::function<bool()>*>(&stopped));
    // A file deleted meanwhile spoils the attempt; the batch is then made again from the rest.
    while (zip_close(archive) != 0) {
        if (stopped() || !dropUnreadable(archive, batch)) {
            zip_discard(archive);
            batch.failed = true;
            return;
        }
        if (!holdsAny(batch)) {
            zip_discard(archive);
            return;
        }
    }
}

bool ZipDeflater::dropUnreadable(zip_t* archive, const Batch& batch)
{
    bool dropped = false;
    for (const size_t at : batch.files) {
        File& file = files[at];
        if (file.outcome != Outcome::Compressed)
            continue;
        const int descriptor = ::open(file.path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor >= 0) {
            ::close(descriptor);
            continue;
        }
        zip_delete(archive, file.entry);
        file.outcome = Outcome::Unreadable;
        dropped = true;
    }
    return dropped;
}

bool ZipDeflater::holdsAny(const Batch& batch) const
{
    return std::any_of(batch.files.begin(), batch.files.end(),
        [this](size_t at) { return files[at].outcome == Outcome::Compressed; });
}

zip_t* ZipDeflater::reader(Batch& batch)
{
    if (!batch.reader) {
        int error = 0;
        batch.reader = zip_open(batch.archive.constData(), ZIP_RDONLY, &error);
    }
    return batch.reader;
}
