#pragma once

// JPEG files as cameras write them, made with libexif. Header only: only the tests and
// benchmarks that link libexif include it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <libexif/exif-data.h>

#include <cstdlib>
#include <cstring>

class CameraJpeg {
public:
    // `picture` as a JPEG whose EXIF data holds `orientation`, the picture's stored size
    // and `thumbnail` as its embedded thumbnail.
    static QByteArray make(const QImage& picture, const QImage& thumbnail, int orientation)
    {
        const QByteArray main = jpeg(picture);
        const QByteArray small = jpeg(thumbnail);
        ExifData* exif = exif_data_new();
        exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
        set(exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION, orientation);
        set(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, picture.width());
        set(exif, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, picture.height());
        // The EXIF data frees the thumbnail with itself.
        exif->data = static_cast<unsigned char*>(std::malloc(size_t(small.size())));
        std::memcpy(exif->data, small.constData(), size_t(small.size()));
        exif->size = unsigned(small.size());
        unsigned char* saved = nullptr;
        unsigned int length = 0;
        exif_data_save_data(exif, &saved, &length);
        exif_data_unref(exif);
        // The APP1 segment right after the start of the image, where cameras put it.
        QByteArray segment("\xFF\xE1", 2);
        segment += char((length + 2) >> 8);
        segment += char((length + 2) & 0xFF);
        segment += QByteArray(reinterpret_cast<const char*>(saved), qsizetype(length));
        std::free(saved);
        return main.left(2) + segment + main.mid(2);
    }

private:
    static QByteArray jpeg(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 92);
        return bytes;
    }

    static void set(ExifData* exif, ExifIfd ifd, ExifTag tag, int value)
    {
        ExifEntry* entry = exif_entry_new();
        exif_content_add_entry(exif->ifd[ifd], entry);
        exif_entry_initialize(entry, tag);
        if (entry->format == EXIF_FORMAT_LONG)
            exif_set_long(entry->data, EXIF_BYTE_ORDER_INTEL, ExifLong(value));
        else
            exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(value));
        exif_entry_unref(entry);
    }
};
