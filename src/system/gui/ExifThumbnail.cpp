/*
 * Takes the thumbnail out of a file's EXIF data and makes it fit to show. The steps run in a fixed
 * order: load the data, decode the thumbnail as JPEG, cut off the bars, then turn it upright. The
 * cut comes before the turn because it compares the thumbnail with the picture's stored width and
 * height, which a quarter turn would swap. Missing size or orientation tags only skip their own
 * step.
 */
#include "ExifThumbnail.h"

#include <QFile>
#include <QTransform>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {
using Data = std::unique_ptr<ExifData, decltype(&exif_data_unref)>;

// The EXIF data at the start of the file; the loader stops reading once it has it.
Data load(const QString& path)
{
    // Both libexif objects are held with their unref functions as deleters, so the early returns
    // release them.
    const std::unique_ptr<ExifLoader, decltype(&exif_loader_unref)> loader(exif_loader_new(), exif_loader_unref);
    Data data(exif_data_new(), exif_data_unref);
    if (!loader || !data)
        return { nullptr, exif_data_unref };
    exif_loader_write_file(loader.get(), QFile::encodeName(path).constData());
    const unsigned char* bytes = nullptr;
    unsigned int size = 0;
    // The buffer belongs to the loader, which must live until the data has been parsed from it. An
    // empty buffer is how a file without EXIF data, or one that could not be read, shows here.
    exif_loader_get_buf(loader.get(), &bytes, &size);
    if (!bytes || size == 0)
        return { nullptr, exif_data_unref };
    // Only the thumbnail and two tags are read: the data is taken as it is, not mended.
    exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data.get(), bytes, size);
    return data;
}

// Reads a tag that holds a single whole number, stored as SHORT or LONG. A missing tag, several
// values or another format gives nothing, and the size is checked before the bytes are read.
std::optional<int> number(ExifData* data, ExifIfd ifd, ExifTag tag)
{
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
    if (!entry || entry->components != 1 || !entry->data)
        return std::nullopt;
    const ExifByteOrder order = exif_data_get_byte_order(data);
    if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2)
        return exif_get_short(entry->data, order);
    // A LONG can reach 4294967295, so it is held to INT_MAX before it becomes an int.
    if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4)
        return int(std::min<ExifLong>(exif_get_long(entry->data, order), INT_MAX));
    return std::nullopt;
}

// The thumbnail cut to the picture's shape, as a camera fills a 4:3 thumbnail of a 3:2
// picture with bars.
QImage withoutBars(const QImage& thumbnail, int width, int height)
{
    // Zero stands for a missing tag, and would be a divisor below.
    if (width <= 0 || height <= 0)
        return thumbnail;
    // A 160 by 120 thumbnail of a 6000 by 4000 picture has a shape of 1.5. The fitting width, 180,
    // is not below 160, so the sides stay. The fitting height is 160 / 1.5, rounded to 107, and
    // the cut keeps 107 rows from row 6 on.
    const double shape = double(width) / height;
    const int fittingWidth = int(std::lround(thumbnail.height() * shape));
    if (fittingWidth >= 1 && fittingWidth < thumbnail.width())
        return thumbnail.copy((thumbnail.width() - fittingWidth) / 2, 0, fittingWidth, thumbnail.height());
    const int fittingHeight = int(std::lround(thumbnail.width() / shape));
    if (fittingHeight >= 1 && fittingHeight < thumbnail.height())
        return thumbnail.copy(0, (thumbnail.height() - fittingHeight) / 2, thumbnail.width(), fittingHeight);
    return thumbnail;
}

// Turns the thumbnail upright as the EXIF orientation (1 to 8) says.
QImage upright(const QImage& stored, int orientation)
{
    switch (orientation) {
    case 2:
        return stored.mirrored(true, false);
    case 3:
        return stored.transformed(QTransform().rotate(180));
    case 4:
        return stored.mirrored(false, true);
    case 5:
        // The turn has to come first: mirroring from left to right and then turning would give the
        // result for 7.
        return stored.transformed(QTransform().rotate(90)).mirrored(true, false);
    case 6:
        return stored.transformed(QTransform().rotate(90));
    case 7:
        return stored.transformed(QTransform().rotate(90)).mirrored(false, true);
    case 8:
        return stored.transformed(QTransform().rotate(270));
    }
    // Reached for 1 and for values outside 1 to 8, which leave the picture as stored.
    return stored;
}
} // namespace

std::optional<QImage> ExifThumbnail::read(const QString& path)
{
    const Data data = load(path);
    if (!data || !data->data || data->size == 0)
        return std::nullopt;
    const QImage stored = QImage::fromData(data->data, int(data->size), "JPEG");
    if (stored.isNull())
        return std::nullopt;
    // A tag that is absent counts as 0, which makes `withoutBars` return the thumbnail uncut.
    const QImage cut = withoutBars(stored, number(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION).value_or(0),
        number(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION).value_or(0));
    return upright(cut, number(data.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION).value_or(1));
}
