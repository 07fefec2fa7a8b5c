#pragma once

#include <QImage>
#include <QString>

#include <optional>

// A small upright picture decoded from a picture file, for rows whose picture has no
// thumbnail elsewhere.
class Thumb {
public:
    // The picture with its longer side at most `max` pixels; nothing for a file that is not
    // a picture or does not decode.
    static std::optional<QImage> image(const QString& path, int max);
};
