#include "ThumbCache.h"

#include "Actions.h"
#include "PathText.h"
#include "PdfPages.h"
#include "ThreadPriority.h"
#include "Thumb.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>

#include <cmath>
#include <cstring>

namespace {
// Enough for some thousand rows at scale 2; older thumbnails are made again when needed.
constexpr qint64 rememberedBytes = 96 * 1024 * 1024;

// The characters a file URI keeps as they are, as GLib writes URIs for the thumbnail cache.
bool keptInUri(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || (c != 0 && std::strchr("!$&'()*+,-./:=@_~", c));
}

bool isPdf(const QString& path)
{
    return PathText::extension(path).toLower() == QStringLiteral("pdf");
}

// Brings a thumbnail to the box: a picture covers it, anything else fits inside; never enlarged.
QImage bounded(const QImage& image, int pixels, bool picture)
{
    const QSize size = image.size();
    const QSize box(pixels, pixels);
    const QSize wanted = size.scaled(box, picture ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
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
    std::optional<QImage> found = fromDesktopCache(path);
    if (!found && picture)
        found = Thumb::image(path, pixels * 2);
    if (!found && isPdf(path))
        found = firstPage(path, pixels);
    if (!found || found->isNull())
        return std::nullopt;
    return bounded(*found, pixels, picture);
}

std::optional<QImage> ThumbCache::fromDesktopCache(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const QByteArray uri = thumbnailUri(file.absoluteFilePath());
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/");
    const QString modified = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const char* size : { "normal", "large", "x-large", "xx-large" }) {
        // The image's own text, not the reader's: the reader cuts keys at their "::".
        const QImage image = QImageReader(cache + QLatin1String(size) + QLatin1Char('/') + name, "png").read();
        if (image.isNull())
            continue;
        const QString recordedUri = image.text(QStringLiteral("Thumb::URI"));
        if (image.text(QStringLiteral("Thumb::MTime")) == modified && (recordedUri.isEmpty() || recordedUri.toUtf8() == uri))
            return image;
    }
    return std::nullopt;
}

QByteArray ThumbCache::thumbnailUri(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri = "file://";
    for (const char c : QFile::encodeName(path)) {
        if (keptInUri(c)) {
            uri += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}

std::optional<QImage> ThumbCache::firstPage(const QString& path, int pixels)
{
    const std::optional<PdfPages> pages = PdfPages::open(path);
    QImage image = pages ? pages->pageWithin(0, pixels) : QImage();
    if (image.isNull())
        return std::nullopt;
    return image;
}
