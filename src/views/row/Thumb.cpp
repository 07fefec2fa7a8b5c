/*
 * Decodes a picture file into raw pixels, checks that they fill the stated size and returns them
 * as a premultiplied QImage with its own memory.
 */
#include "Thumb.h"

#include "PictureCodec.h"

namespace {
QImage::Format formatFor(int channels)
{
    switch (channels) {
    case 1:
        return QImage::Format_Grayscale8;
    case 3:
        return QImage::Format_RGB888;
    case 4:
        return QImage::Format_RGBA8888;
    }
    return QImage::Format_Invalid;
}

// Grey with alpha has no QImage format of its own; it becomes RGBA.
QByteArray greyAlphaAsRgba(const QByteArray& pixels)
{
    // Each pair of bytes becomes four: grey 80 with alpha 255 gives 80, 80, 80, 255.
    QByteArray rgba(pixels.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0, o = 0; i + 1 < pixels.size(); i += 2, o += 4) {
        rgba[o] = rgba[o + 1] = rgba[o + 2] = pixels[i];
        rgba[o + 3] = pixels[i + 1];
    }
    return rgba;
}
}

std::optional<QImage> Thumb::image(const QString& path, int max)
{
    std::optional<PictureCodec::Picture> picture = PictureCodec::decode(path, max);
    if (!picture || picture->size.isEmpty())
        return std::nullopt;
    int channels = picture->channels;
    if (channels == 2) {
        picture->pixels = greyAlphaAsRgba(picture->pixels);
        channels = 4;
    }
    const QImage::Format format = formatFor(channels);
    const qsizetype rowBytes = qsizetype(picture->size.width()) * channels;
    // A buffer shorter than its rows need would be read past its end by the image below.
    if (format == QImage::Format_Invalid || picture->pixels.size() < rowBytes * picture->size.height())
        return std::nullopt;
    // The row length is passed because the rows are packed, while QImage otherwise expects rows
    // aligned to four bytes: 5 RGB pixels take 15 bytes, not 16.
    const QImage shared(reinterpret_cast<const uchar*>(picture->pixels.constData()), picture->size.width(),
        picture->size.height(), rowBytes, format);
    // The image above only borrows the decoded pixels. Its format always differs from this one, so
    // the conversion copies them before they are freed.
    return shared.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
