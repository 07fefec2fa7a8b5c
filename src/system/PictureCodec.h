#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// Reads, scales and writes pictures. Only the eight picture formats the shelf knows are
// read; any other file, and a damaged picture, gives nothing. Safe on any thread.
class PictureCodec {
public:
    enum class Format { Png, Jpeg, Heic, Gif, Tiff, Webp, Bmp };

    // What a picture file says about itself, read without decoding its pixels.
    struct Header {
        Format format = Format::Png;
        // As stored, before the orientation is applied.
        QSize size;
        // The EXIF orientation, 1 for a picture stored upright.
        int orientation = 1;
        int bands = 0;
        // The embedded ICC colour profile; empty when there is none.
        QByteArray iccProfile;
    };

    // An upright picture of 8-bit sRGB or grey samples, rows packed without padding.
    struct Picture {
        QSize size;
        // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA.
        int channels = 0;
        QByteArray pixels;

        bool hasAlpha() const { return channels == 2 || channels == 4; }
        int colourChannels() const { return hasAlpha() ? channels - 1 : channels; }
    };

    // Called with the share of the work done; may be called from the codec's own threads.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Whether the type identifier ("public.png") names one of the formats read here.
    static bool readsType(const QString& identifier);

    static std::optional<Header> header(const QString& path);
    // The stored width and height, before the orientation is applied.
    static std::optional<QSize> pixelSize(const QString& path);
    // The first image, upright, its longer side at most `maxSide` (never enlarged).
    static std::optional<Picture> decode(const QString& path, std::optional<int> maxSide);
    // The first image of `path`, upright and bounded as by `decode`, encoded as `format` (JPEG,
    // PNG or HEIC) at `quality` between 0 and 1 (ignored for PNG), without its EXIF, XMP and
    // IPTC metadata. Transparency is kept except in JPEG, where it is laid on white.
    static std::optional<QByteArray> encode(const QString& path, Format format,
        std::optional<int> maxSide, double quality, const Progress& progress = {});
    // Picture bytes of any format read here as PNG: PNG bytes that decode whole are given back
    // as they are, others are decoded, turned upright and encoded. Nothing when they do not
    // decode.
    static std::optional<QByteArray> png(const QByteArray& bytes);
    // Whether this system can write `format` (HEIC needs an HEVC encoder).
    static bool canEncode(Format format);
};
