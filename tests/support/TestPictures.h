#pragma once

// Pictures made at test time with libvips, and damaged copies of files. Header only: only
// the tests that link libvips include it.

#include <QByteArray>
#include <QFile>
#include <QString>

// GLib uses "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")

#include <vector>

class TestPictures {
public:
    // Red in the top-left quarter, blue elsewhere, so a turned picture shows which way it
    // was turned. With `alpha`, the bottom-right quarter is fully transparent.
    static vips::VImage quarters(int width, int height, bool alpha = false)
    {
        start();
        vips::VImage image = vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
                                 .new_from_image(std::vector<double> { 0, 0, 255 })
                                 .copy_memory();
        image.draw_rect(std::vector<double> { 255, 0, 0 }, 0, 0, width / 2, height / 2,
            vips::VImage::option()->set("fill", true));
        if (!alpha)
            return image;
        vips::VImage opacity = vips::VImage::black(width, height).new_from_image(std::vector<double> { 255 }).copy_memory();
        opacity.draw_rect(std::vector<double> { 0 }, width / 2, height / 2, width - width / 2,
            height - height / 2, vips::VImage::option()->set("fill", true));
        return image.bandjoin(opacity).copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }

    // Noise that compresses like a photograph; the same for the same seed.
    static vips::VImage photo(int width, int height, int seed = 1)
    {
        start();
        vips::VImage noise = vips::VImage::gaussnoise(width, height,
            vips::VImage::option()->set("sigma", 40)->set("mean", 128)->set("seed", seed));
        return noise.bandjoin({ noise.rot90(), noise })
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    }

    // Writes `image` in the format that `path`'s extension names; `orientation` goes into
    // the EXIF data of a JPEG.
    static bool save(vips::VImage image, const QString& path, int orientation = 1)
    {
        try {
            if (orientation != 1) {
                image = image.copy();
                image.set(VIPS_META_ORIENTATION, orientation);
            }
            const QByteArray name = QFile::encodeName(path);
            if (path.endsWith(".bmp"))
                image.magicksave(name.constData(), vips::VImage::option()->set("format", "BMP"));
            else
                image.write_to_file(name.constData());
            return true;
        } catch (const vips::VError&) {
            return false;
        }
    }

    // The red, green and blue values at (x, y).
    static std::vector<int> colourAt(const vips::VImage& image, int x, int y)
    {
        std::vector<double> values = image.getpoint(x, y);
        return { int(values[0]), int(values[1]), int(values[2]) };
    }

    // The first half of a file's bytes.
    static QByteArray truncated(const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }

    // Every 97th byte after the first 16 inverted: the signature stays, the rest is wrong.
    static QByteArray bitFlipped(QByteArray bytes)
    {
        for (qsizetype at = 16; at < bytes.size(); at += 97)
            bytes[at] = char(~bytes[at]);
        return bytes;
    }

    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private:
    static void start()
    {
        static const bool started = VIPS_INIT("tests") == 0;
        if (!started)
            qFatal("libvips did not start");
    }
};
