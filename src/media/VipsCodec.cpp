#include "VipsCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

// GLib uses "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using vips::VError;
using vips::VImage;
using vips::VOption;

namespace {

void ignoreMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) { }

// Starts libvips once for the whole process.
bool started()
{
    static const bool ok = [] {
        if (VIPS_INIT("dovrel") != 0)
            return false;
        // No operation cache: files on a shelf are replaced under the same name, and a
        // cached load would give the old picture.
        vips_cache_set_max(0);
        vips_cache_set_max_mem(0);
        vips_cache_set_max_files(0);
        // Damaged pictures are reported through results, not on the terminal.
        g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_MASK), ignoreMessage, nullptr);
        return true;
    }();
    return ok;
}

// The short name of the loader that libvips found ("jpegload_source"), empty for none.
const char* nicknameOf(const char* type)
{
    if (!type) {
        vips_error_clear();
        return "";
    }
    const char* nickname = vips_nickname_find(g_type_from_name(type));
    return nickname ? nickname : "";
}

// A picture file opened for libvips, which streams it from the file; only BMP, which the
// general loader reads from memory alone, is read whole.
struct OpenPicture {
    PictureCodec::Format format = PictureCodec::Format::Png;
    std::optional<vips::VSource> source;
    QByteArray bytes;
};

// The format a loader found by libvips ("jpegload_source", "pngload_buffer") reads; nothing
// for the general loader, which reads BMP among many others, and every other.
std::optional<PictureCodec::Format> formatRead(const char* loader)
{
    using Format = PictureCodec::Format;
    static const std::pair<const char*, Format> loaders[] = {
        { "pngload", Format::Png },
        { "jpegload", Format::Jpeg },
        { "heifload", Format::Heic },
        { "gifload", Format::Gif },
        { "tiffload", Format::Tiff },
        { "webpload", Format::Webp },
    };
    const std::string name = loader;
    for (const auto& [stem, format] : loaders)
        if (name == std::string(stem) + "_source" || name == std::string(stem) + "_buffer")
            return format;
    return std::nullopt;
}

std::optional<PictureCodec::Format> sourceFormat(const vips::VSource& source)
{
    return formatRead(nicknameOf(vips_foreign_find_load_source(source.get_source())));
}

// The format of picture bytes, judged by their content; of the general loader's formats
// only BMP.
std::optional<PictureCodec::Format> bufferFormat(const QByteArray& bytes)
{
    const char* loader = nicknameOf(vips_foreign_find_load_buffer(bytes.constData(), size_t(bytes.size())));
    if (std::strcmp(loader, "magickload_buffer") == 0)
        return bytes.startsWith("BM") ? std::optional(PictureCodec::Format::Bmp) : std::nullopt;
    return formatRead(loader);
}

// The picture in `path`, its format judged by its content; nothing for every other file.
// A BMP's bytes are read only with `bmpBytes`. Throws VError when the file cannot be opened.
std::optional<OpenPicture> openPicture(const QString& path, bool bmpBytes = true)
{
    // Not a FIFO or device, where opening or reading could block.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    // Only the general loader reads BMP, and judging a file by all the loaders reads a BMP
    // whole: its signature is looked at first.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.peek(2) == "BM") {
        if (!bmpBytes)
            return OpenPicture { PictureCodec::Format::Bmp, std::nullopt, {} };
        const QByteArray bytes = file.readAll();
        if (bufferFormat(bytes) != PictureCodec::Format::Bmp)
            return std::nullopt;
        return OpenPicture { PictureCodec::Format::Bmp, std::nullopt, bytes };
    }
    // Names are passed as they are: libvips reads "[...]" at the end of a file name given as
    // text as load options.
    const vips::VSource source = vips::VSource::new_from_file(QFile::encodeName(path).constData());
    if (const std::optional<PictureCodec::Format> format = sourceFormat(source))
        return OpenPicture { *format, source, {} };
    return std::nullopt;
}

// A BMP's header read by itself: the general loader, the only one that reads BMP, decodes the
// whole picture even to tell its size.
std::optional<PictureCodec::Header> bmpHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(30);
    if (head.size() < 26 || !head.startsWith("BM"))
        return std::nullopt;
    const auto* at = reinterpret_cast<const uchar*>(head.constData());
    const quint32 infoSize = qFromLittleEndian<quint32>(at + 14);
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bitCount = 0;
    if (infoSize == 12) {
        // The old core header, with 16-bit fields.
        width = qFromLittleEndian<quint16>(at + 18);
        height = qFromLittleEndian<quint16>(at + 20);
        planes = qFromLittleEndian<quint16>(at + 22);
        bitCount = qFromLittleEndian<quint16>(at + 24);
    } else if (infoSize >= 40 && head.size() >= 30) {
        width = qFromLittleEndian<qint32>(at + 18);
        // Negative for rows stored from the top.
        height = std::abs(qint64(qFromLittleEndian<qint32>(at + 22)));
        planes = qFromLittleEndian<quint16>(at + 26);
        bitCount = qFromLittleEndian<quint16>(at + 28);
    }
    static const int bitCounts[] = { 1, 4, 8, 16, 24, 32 };
    if (width < 1 || height < 1 || width > VIPS_MAX_COORD || height > VIPS_MAX_COORD || planes != 1
        || std::find(std::begin(bitCounts), std::end(bitCounts), bitCount) == std::end(bitCounts))
        return std::nullopt;
    PictureCodec::Header header;
    header.format = PictureCodec::Format::Bmp;
    header.size = QSize(int(width), int(height));
    header.bands = bitCount == 32 ? 4 : 3;
    return header;
}

VOption* failOnError()
{
    return VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
}

// Colours by the picture's own profile, where it has a usable one, turned into sRGB.
VImage inSrgb(const VImage& image)
{
    if (!image.get_typeof(VIPS_META_ICC_NAME))
        return image;
    try {
        return image.icc_transform("srgb", VImage::option()->set("embedded", true));
    } catch (const VError&) {
        return image;
    }
}

// 8-bit grey or sRGB, with at most an alpha band besides the colour.
VImage eightBit(const VImage& image)
{
    const VipsInterpretation kind = vips_image_guess_interpretation(image.get_image());
    const bool grey = kind == VIPS_INTERPRETATION_B_W || kind == VIPS_INTERPRETATION_GREY16;
    VImage out = image.colourspace(grey ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB);
    if (out.format() != VIPS_FORMAT_UCHAR)
        out = out.cast(VIPS_FORMAT_UCHAR);
    const int most = grey ? 2 : 4;
    if (out.bands() > most)
        out = out.extract_band(0, VImage::option()->set("n", most));
    return out;
}

// The first image decoded from the full picture (shrinking while loading where the format
// allows), turned upright, bounded by `maxSide` and in sRGB. Lazy: pixels are computed when
// the result is written, while `picture` still holds the file. Throws VError for a damaged
// picture.
VImage upright(const OpenPicture& picture, std::optional<int> maxSide)
{
    const int side = maxSide.value_or(VIPS_MAX_COORD);
    // The loader's own options: thumbnail's "fail_on" does not reach a loader of a source.
    VOption* options = VImage::option()
                           ->set("option_string", "fail_on=error")
                           ->set("height", side)
                           ->set("size", VIPS_SIZE_DOWN);
    if (picture.source)
        return eightBit(inSrgb(VImage::thumbnail_source(*picture.source, side, options)));
    const std::unique_ptr<VipsBlob, void (*)(VipsBlob*)> blob(
        vips_blob_new(nullptr, picture.bytes.constData(), size_t(picture.bytes.size())),
        [](VipsBlob* unused) { vips_area_unref(VIPS_AREA(unused)); });
    return eightBit(inSrgb(VImage::thumbnail_buffer(blob.get(), side, options)));
}

void reportEval(VipsImage*, VipsProgress* state, gpointer progress)
{
    (*static_cast<const PictureCodec::Progress*>(progress))(state->percent, 100);
}

QByteArray encoded(const VImage& image, PictureCodec::Format format, double quality)
{
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    void* buffer = nullptr;
    size_t size = 0;
    switch (format) {
    case PictureCodec::Format::Png:
        image.write_to_buffer(".png", &buffer, &size, VImage::option()->set("strip", true));
        break;
    case PictureCodec::Format::Heic:
        image.write_to_buffer(".heic", &buffer, &size,
            VImage::option()->set("strip", true)->set("Q", q));
        break;
    default:
        image.write_to_buffer(".jpg", &buffer, &size,
            VImage::option()->set("strip", true)->set("Q", q));
        break;
    }
    QByteArray bytes(static_cast<const char*>(buffer), qsizetype(size));
    g_free(buffer);
    return bytes;
}

bool heicEncoderWorks()
{
    try {
        return !encoded(VImage::black(16, 16, VImage::option()->set("bands", 3)),
            PictureCodec::Format::Heic, 0.5)
                    .isEmpty();
    } catch (const VError&) {
        return false;
    }
}

} // namespace

std::optional<PictureCodec::Header> VipsCodec::header(const QString& path)
{
    if (!started())
        return std::nullopt;
    try {
        const std::optional<OpenPicture> picture = openPicture(path, false);
        if (!picture)
            return std::nullopt;
        if (!picture->source)
            return bmpHeader(path);
        // Only the header is read until pixels are asked for.
        const VImage image = VImage::new_from_source(*picture->source, "", failOnError());
        PictureCodec::Header header;
        header.format = picture->format;
        header.size = QSize(image.width(), image.height());
        if (image.get_typeof(VIPS_META_ORIENTATION))
            header.orientation = image.get_int(VIPS_META_ORIENTATION);
        header.bands = image.bands();
        if (image.get_typeof(VIPS_META_ICC_NAME)) {
            size_t length = 0;
            const void* profile = image.get_blob(VIPS_META_ICC_NAME, &length);
            header.iccProfile = QByteArray(static_cast<const char*>(profile), qsizetype(length));
        }
        return header;
    } catch (const VError&) {
        return std::nullopt;
    }
}

std::optional<PictureCodec::Picture> VipsCodec::decode(
    const QString& path, std::optional<int> maxSide)
{
    if (!started() || (maxSide && *maxSide < 1))
        return std::nullopt;
    try {
        const std::optional<OpenPicture> opened = openPicture(path);
        if (!opened)
            return std::nullopt;
        const VImage image = upright(*opened, maxSide);
        PictureCodec::Picture picture;
        picture.size = QSize(image.width(), image.height());
        picture.channels = image.bands();
        picture.pixels = QByteArray(
            qsizetype(picture.size.width()) * picture.size.height() * picture.channels,
            Qt::Uninitialized);
        // Decode straight into the picture's own buffer.
        VImage target = VImage::new_from_memory(picture.pixels.data(), size_t(picture.pixels.size()),
            picture.size.width(), picture.size.height(), picture.channels, VIPS_FORMAT_UCHAR);
        image.write(target);
        return picture;
    } catch (const VError&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> VipsCodec::encode(const QString& path, PictureCodec::Format format,
    std::optional<int> maxSide, double quality, const PictureCodec::Progress& progress)
{
    if (!canEncode(format) || (maxSide && *maxSide < 1))
        return std::nullopt;
    try {
        const std::optional<OpenPicture> opened = openPicture(path);
        if (!opened)
            return std::nullopt;
        VImage image = upright(*opened, maxSide);
        if (format == PictureCodec::Format::Jpeg && image.has_alpha())
            image = image.flatten(VImage::option()->set("background", std::vector<double> { 255 }));
        if (progress) {
            vips_image_set_progress(image.get_image(), true);
            g_signal_connect(image.get_image(), "eval", G_CALLBACK(reportEval),
                const_cast<PictureCodec::Progress*>(&progress));
        }
        QByteArray bytes = encoded(image, format, quality);
        if (bytes.isEmpty())
            return std::nullopt;
        if (progress)
            progress(100, 100);
        return bytes;
    } catch (const VError&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> VipsCodec::png(const QByteArray& bytes)
{
    if (!started() || bytes.isEmpty())
        return std::nullopt;
    try {
        const std::optional<PictureCodec::Format> format = bufferFormat(bytes);
        if (!format)
            return std::nullopt;
        if (*format == PictureCodec::Format::Png) {
            // Decoded whole once, to be sure of it, a strip at a time; the bytes are kept.
            VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "",
                failOnError()->set("access", VIPS_ACCESS_SEQUENTIAL))
                .avg();
            return bytes;
        }
        const OpenPicture picture { *format, std::nullopt, bytes };
        QByteArray png = encoded(upright(picture, std::nullopt), PictureCodec::Format::Png, 1);
        if (png.isEmpty())
            return std::nullopt;
        return png;
    } catch (const VError&) {
        return std::nullopt;
    }
}

bool VipsCodec::canEncode(PictureCodec::Format format)
{
    if (!started())
        return false;
    switch (format) {
    case PictureCodec::Format::Png:
    case PictureCodec::Format::Jpeg:
        return true;
    case PictureCodec::Format::Heic: {
        static const bool heic = heicEncoderWorks();
        return heic;
    }
    default:
        return false;
    }
}
