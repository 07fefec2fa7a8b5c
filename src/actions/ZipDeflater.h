#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include <zip.h>

// Compresses files for an archive on every core: each worker packs a batch of them into a
// small temporary archive, whose entries the final archive then copies as they are, without
// compressing them again. A file whose first block hardly shrinks is left to be stored.
class ZipDeflater {
public:
    enum class Outcome { Compressed, Stored, Unreadable };

    // The temporary archives go in a hidden folder inside `folder`, removed with this object.
    explicit ZipDeflater(const QString& folder);
    ~ZipDeflater();
    ZipDeflater(const ZipDeflater&) = delete;
    ZipDeflater& operator=(const ZipDeflater&) = delete;

    // Whether the file's type is compressed already: pictures, audio, video, archives.
    static bool isCompressedType(const QByteArray& path);

    // Compresses the files, telling `done`, on the calling thread, the bytes of each batch
    // as it is finished. False when `stopped` said so on any thread, or a temporary archive
    // could not be written.
    bool run(const std::vector<QByteArray>& paths, const std::vector<qint64>& sizes,
        const std::function<bool()>& stopped, const std::function<void(qint64)>& done);

    Outcome outcome(size_t file) const { return files[file].outcome; }
    // A source for `archive` copying the file's compressed entry; null when it cannot be read.
    zip_source_t* source(zip_t* archive, size_t file);

private:
    struct File {
        QByteArray path;
        size_t batch = 0;
        zip_uint64_t entry = 0;
        Outcome outcome = Outcome::Stored;
    };
    struct Batch {
        std::vector<size_t> files;
        qint64 bytes = 0;
        QByteArray archive;
        zip_t* reader = nullptr;
        bool failed = false;
    };

    void plan(const std::vector<qint64>& sizes);
    void compress(Batch& batch, const std::function<bool()>& stopped);
    bool dropUnreadable(zip_t* archive, const Batch& batch);
    bool holdsAny(const Batch& batch) const;
    zip_t* reader(Batch& batch);

    QTemporaryDir parts;
    std::vector<File> files;
    std::vector<Batch> batches;
};
