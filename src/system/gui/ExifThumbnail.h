#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The small picture a camera embeds in a JPEG's EXIF data, read without decoding the
// picture itself: upright, and without the bars that fill it out when its shape differs
// from the picture's.
class ExifThumbnail {
public:
    // Nothing when the file carries none or it does not decode.
    static std::optional<QImage> read(const QString& path);
};
