#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include <zip.h>

// Compresses files for an archive on every core while the archive is written: each worker
// packs a batch of them into a small temporary archive, whose entries the archive then
// copies as they are, without compressing them again. A file whose first block hardly
// shrinks is left to be stored.
class ZipDeflater {
public:
    // The temporary archives go in a hidden folder inside `folder`, removed with this
    // object. Workers stop early when `stopped` says so.
    ZipDeflater(const QString& folder, std::function<bool()> stopped);
    ~ZipDeflater();
    ZipDeflater(const ZipDeflater&) = delete;
    ZipDeflater& operator=(const ZipDeflater&) = delete;

    // Whether the file's type is compressed already: pictures, audio, video, archives.
    static bool isCompressedType(const QByteArray& path);

    // Tries each file's first block on every core, then starts compressing, in the
    // background, those that shrink. False when the temporary folder cannot be made.
    bool start(const std::vector<QByteArray>& paths, const std::vector<qint64>& sizes);
    // Whether the file is being compressed; the others are to be stored.
    bool compresses(size_t file) const { return files[file].compressed; }
    // A source for the archive that waits for the file's batch, then gives its entry as
    // compressed there; it fails when the file could not be compressed.
    zip_source_t* source(size_t file);

private:
    struct File {
        QByteArray path;
        size_t batch = 0;
        zip_uint64_t entry = 0;
        bool compressed = false;
        bool unreadable = false;
    };
    struct Batch {
        std::vector<size_t> files;
        qint64 bytes = 0;
        QByteArray archive;
        zip_t* reader = nullptr;
        bool done = false;
        bool failed = false;
    };
    // What the archive reads in the place of a compressed file.
    struct Pending {
        ZipDeflater* deflater;
        size_t file;
        zip_source_t* entry = nullptr;
        zip_error_t error;
    };

    static zip_int64_t readPending(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command);
    bool stopping() const;
    void plan(const std::vector<qint64>& sizes);
    void compress(Batch& batch);
    bool dropUnreadable(zip_t* archive, const Batch& batch);
    bool holdsAny(const Batch& batch) const;
    zip_source_t* compressedEntry(size_t file);

    QTemporaryDir parts;
    std::function<bool()> stopped;
    std::atomic<bool> abandoned = false;
    std::vector<File> files;
    std::vector<Batch> batches;
    std::mutex lock;
    std::condition_variable finished;
    QThreadPool pool;
};
