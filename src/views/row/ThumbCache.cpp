#include "ThumbCache.h"

#include "Actions.h"
#include "DesktopThumbnails.h"
#include "ExifThumbnail.h"
#include "PathText.h"
#include "PdfPages.h"
#include "ThreadPriority.h"
#include "Thumb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace {
// Enough for some thousand rows at scale 2; older thumbnails are made again when needed.
constexpr qint64 rememberedBytes = 96 * 1024 * 1024;

bool isPdf(const QString& path)
{
    return PathText::extension(path).toLower() == QStringLiteral("pdf");
}

// Whether a thumbnail of `size` is enough for the box: a picture's covers it, or reaches the
// longest a thumbnail of it gets, twice the box; anything else's fills it.
bool enough(QSize size, int pixels, bool picture)
{
    if (!picture)
        return std::max(size.width(), size.height()) >= pixels;
    return std::min(size.width(), size.height()) >= pixels || std::max(size.width(), size.height()) >= 2 * pixels;
}

// Brings a thumbnail to the box: a picture covers it, its longer side at most twice the box;
// anything else fits inside; never enlarged.
QImage bounded(const QImage& image, int pixels, bool picture)
{
    const QSize size = image.size();
    const QSize box(pixels, pixels);
    QSize wanted = size.scaled(box, picture ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    if (std::max(wanted.width(), wanted.height()) > 2 * pixels)
        wanted = size.scaled(box * 2, Qt::KeepAspectRatio);
    QImage result = wanted.width() < size.width() ? image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image;
    return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

qint64 cost(const QImage& image)
{
    return std::max<qint64>(1, image.sizeInBytes());
}
}

ThumbCache::ThumbCache(QObject* parent)
    : QObject(parent)
    , remembered(rememberedBytes)
{
    // One core stays free for drawing.
    pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
}

ThumbCache::~ThumbCache()
{
    pool.clear();
    pool.waitForDone();
}

ThumbCache& ThumbCache::shared()
{
    // Owned by the application, so decoding stops before the libraries it uses shut down.
    static QPointer<ThumbCache> cache;
    if (!cache)
        cache = new ThumbCache(QCoreApplication::instance());
    return *cache;
}

std::optional<ThumbCache::Thumbnail> ThumbCache::cached(const QUuid& id) const
{
    const Thumbnail* made = remembered.object(id);
    if (!made)
        return std::nullopt;
    return *made;
}

void ThumbCache::make(const QUuid& id, const QString& path, double side, double scale, bool picture)
{
    if (remembered.contains(id) || underWay.contains(id))
        return;
    underWay.insert(id);
    const int pixels = int(std::ceil(side * scale));
    // Later requests go first: they are the rows on screen now.
    pool.start(
        [this, id, path, pixels, scale, picture] {
            ThreadPriority::yieldToMainThread();
            Thumbnail made { produce(path, pixels, picture).value_or(QImage()), std::nullopt };
            made.image.setDevicePixelRatio(scale);
            if (picture)
                made.pixelSize = Actions::pixelSize(path);
            QMetaObject::invokeMethod(this, [this, id, made] { store(id, made); }, Qt::QueuedConnection);
        },
        ++requests);
}

void ThumbCache::waitForDone()
{
    pool.waitForDone();
}

void ThumbCache::store(const QUuid& id, const Thumbnail& made)
{
    underWay.remove(id);
    remembered.insert(id, new Thumbnail(made), cost(made.image));
    emit ready(id);
}

std::optional<QImage> ThumbCache::produce(const QString& path, int pixels, bool picture)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const auto enoughForBox = [pixels, picture](QSize size) { return enough(size, pixels, picture); };
    std::optional<QImage> found = DesktopThumbnails::find(path, enoughForBox);
    if (!found) {
        // Read before the file is, so a change meanwhile makes the cached thumbnail stale.
        const qint64 modified = file.lastModified().toSecsSinceEpoch();
        found = made(path, pixels, picture);
        if (found)
            DesktopThumbnails::save(path, modified, *found);
    }
    if (!found || found->isNull())
        return std::nullopt;
    return bounded(*found, pixels, picture);
}

// A thumbnail made anew, at one of the desktop cache's sizes so it can be cached: a
// camera's own thumbnail when it is large enough, else the decoded picture; a PDF's first page.
std::optional<QImage> ThumbCache::made(const QString& path, int pixels, bool picture)
{
    if (picture) {
        std::optional<QImage> embedded = ExifThumbnail::read(path);
        if (embedded && enough(embedded->size(), pixels, true))
            return embedded;
        return Thumb::image(path, DesktopThumbnails::sizeFor(2 * pixels));
    }
    if (isPdf(path))
        return firstPage(path, DesktopThumbnails::sizeFor(pixels));
    return std::nullopt;
}

std::optional<QImage> ThumbCache::firstPage(const QString& path, int pixels)
{
    const std::unique_ptr<PdfPages> pages = PdfPages::open(path);
    QImage image = pages ? pages->pageWithin(0, pixels) : QImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}
