#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

#include <utility>

// PNG bytes made quickly, for caches that write a file for each picture shown. Qt's writer
// tries every filter on every row and searches for repeats even at its lightest setting,
// which cost more than all the rest of making a camera picture's thumbnail; here rows are
// filtered by their left neighbour and compressed as runs, which keeps a photograph's
// thumbnail as small.
class PngWriter {
public:
    // The image, with its transparency when it has any, and `texts` as uncompressed text
    // chunks (key, Latin-1 value); empty when the image cannot be written.
    static QByteArray encode(const QImage& image, const QList<std::pair<QByteArray, QByteArray>>& texts);
};
