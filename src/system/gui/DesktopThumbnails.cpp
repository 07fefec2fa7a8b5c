/*
 * Looks up and stores thumbnails in the cache that desktop programs share. Both `find` and `save`
 * turn the absolute path into a URI and hash that into the file name, so they meet other programs'
 * files only while the escaping matches byte for byte. `find` tests a candidate's recorded time
 * and URI before giving it out, and `save` records the same two texts.
 */
#include "DesktopThumbnails.h"

#include "AtomicFile.h"
#include "PngWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
struct Size {
    int pixels;
    const char* folder;
};
// Must stay in ascending order: `sizeFor` takes the first size that is large enough, and `save`
// keeps the last one that fits.
constexpr std::array<Size, 4> sizes { { { 128, "normal" }, { 256, "large" }, { 512, "x-large" }, { 1024, "xx-large" } } };

// The characters a file URI keeps as they are, as GLib writes URIs for the thumbnail cache.
bool keptInUri(char c)
{
    // strchr also finds the string's closing zero, so a zero byte has to be ruled out first.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || (c != 0 && std::strchr("!$&'()*+,-./:=@_~", c));
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

QString fileName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
}

// Makes the folder, the owner's alone, unless it is there.
bool privateFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // Makes one level only, so the parent must be there already. A folder that exists keeps the
    // permissions it has.
    return ::mkdir(name.constData(), 0700) == 0 || errno == EEXIST;
}
} // namespace

int DesktopThumbnails::sizeFor(int pixels)
{
    // 200 gives 256, and 2000, which no size reaches, gives 1024.
    for (const Size& size : sizes)
        if (size.pixels >= pixels)
            return size.pixels;
    return sizes.back().pixels;
}

std::optional<QImage> DesktopThumbnails::find(const QString& path, const std::function<bool(QSize)>& enough)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return std::nullopt;
    const QByteArray address = uri(file.absoluteFilePath());
    const QString name = fileName(address);
    // The PNG records the time as text in whole seconds, so the two are compared as strings.
    const QString modified = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const Size& size : sizes) {
        // The image's own text, not the reader's: the reader cuts keys at their "::".
        const QString cached = cacheFolder() + u'/' + QLatin1String(size.folder) + u'/' + name;
        if (!QFileInfo::exists(cached))
            continue;
        const QImage image = QImageReader(cached, "png").read();
        if (image.isNull() || !enough(image.size()))
            continue;
        const QString recordedUri = image.text(QStringLiteral("Thumb::URI"));
        // The time must match exactly, and an image without one is passed over. A missing URI is
        // accepted, as the file name is already the URI's hash; a recorded one has to agree.
        if (image.text(QStringLiteral("Thumb::MTime")) == modified && (recordedUri.isEmpty() || recordedUri.toUtf8() == address))
            return image;
    }
    return std::nullopt;
}

void DesktopThumbnails::save(const QString& path, qint64 modified, const QImage& image)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const int longer = std::max(image.width(), image.height());
    const Size* fitting = nullptr;
    // Ends at the largest size that the longer side reaches: 1000 by 600 takes 512 and is scaled
    // to 512 by 307. Below 128 nothing fits, so a picture is never enlarged.
    for (const Size& size : sizes)
        if (size.pixels <= longer)
            fitting = &size;
    // The cache's own files get no thumbnails.
    if (!fitting || absolute.startsWith(cacheFolder() + u'/'))
        return;
    const QString folder = cacheFolder() + u'/' + QLatin1String(fitting->folder);
    // Goes from the outer folder inwards, as each call needs the one before it to have succeeded.
    if (!privateFolder(QFileInfo(cacheFolder()).path()) || !privateFolder(cacheFolder()) || !privateFolder(folder))
        return;
    const QImage thumbnail = image.scaled(fitting->pixels, fitting->pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray address = uri(absolute);
    const QByteArray png = PngWriter::encode(thumbnail, { { "Thumb::URI", address }, { "Thumb::MTime", QByteArray::number(modified) } });
    if (!png.isEmpty())
        AtomicFile::write(folder + u'/' + fileName(address), png, QFileDevice::ReadOwner | QFileDevice::WriteOwner,
            AtomicFile::Sync::NotWaiting);
}

QByteArray DesktopThumbnails::uri(const QString& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri = "file://";
    for (const char c : QFile::encodeName(path)) {
        if (keptInUri(c)) {
            uri += c;
        } else {
            // A char may be signed, and a negative value would index outside `hex` after the
            // shift. The byte 0x20, a space, becomes "%20".
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri;
}
