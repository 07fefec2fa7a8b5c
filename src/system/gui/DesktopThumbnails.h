#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The desktop's shared thumbnail cache (~/.cache/thumbnails), which file managers read and
// write too: PNG files named by the MD5 of the file's URI, recording that URI and the file's
// modification time, in one folder per size.
class DesktopThumbnails {
public:
    // The smallest of the cache's sizes (128, 256, 512 or 1024) that is at least `pixels`,
    // or the largest.
    static int sizeFor(int pixels);
    // The first cached thumbnail, smallest size first, that was made for the file as it is
    // now and that `enough` accepts.
    static std::optional<QImage> find(const QString& path, const std::function<bool(QSize)>& enough);
    // Caches `image`, made of the file as it was at `modified` (seconds since the epoch),
    // scaled to the largest size it fills; nothing when it is smaller than the smallest.
    // The cache's folders are the owner's alone, and a file appears whole or not at all.
    static void save(const QString& path, qint64 modified, const QImage& image);
    // The file URI the cache names thumbnails by.
    static QByteArray uri(const QString& path);
};
