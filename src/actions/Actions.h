#pragma once

#include "PictureCodec.h"
#include "ShelfItem.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

// The operations that make new files from items: ZIP archives, converted pictures and PDF
// documents. Each writes its file, named as a kept copy of the given name is, alone into a
// new UUID folder of the items folder it is given, and returns the file's path; a file that
// cannot be made completely leaves nothing behind. They keep no state and may run on a
// worker thread, telling `progress` the work done of the total.
class Actions {
public:
    using Progress = PictureCodec::Progress;

    // Files that can become pages: pictures and files named ".pdf".
    static bool canBePages(const ShelfItem& item);

    // One file: its name without extension; more: "<shelf> (<count> items)".
    static QString zipName(const QStringList& paths, const QString& shelfName);
    // A ZIP archive of `paths` in a folder named `name` ("Shelf items" when nothing of it
    // is left after cleaning), its file `name` with the extension "zip".
    static std::optional<QString> zip(const QStringList& paths, const QString& name,
        const QString& itemsFolder, const Progress& progress = {});

    // "jpg" for "jpeg", else the format text itself.
    static QString convertedExtension(const QString& format);
    // The source's name without extension, with " small" when a longest side is given.
    static QString convertedName(const QString& source, std::optional<int> maxSide);
    // The first picture of `source`, upright, its longer side at most `maxSide`, encoded as
    // "png", "heic" or otherwise JPEG at `quality` (0 to 1), in a file named
    // `convertedName` with the extension `convertedExtension`.
    static std::optional<QString> convert(const QString& source, const QString& format,
        std::optional<int> maxSide, double quality, const QString& itemsFolder,
        const Progress& progress = {});
    // The quality the shelf converts pictures at.
    static constexpr double pictureQuality = 0.85;
    // `convert` of each of `sources` in turn at `pictureQuality`, each one share of the
    // progress; the files made, in order.
    static QStringList convertAll(const QStringList& sources, const QString& format,
        std::optional<int> maxSide, const QString& itemsFolder, const Progress& progress = {});
    // The stored width and height of a picture, before its orientation is applied.
    static std::optional<QSize> pixelSize(const QString& path);

    // One file: its name without extension; more: "Pictures (<count>)".
    static QString pdfName(const QStringList& paths);
    // A PDF document of every page of each PDF and one page per picture of `paths`, in
    // order, named `pdfName` with the extension "pdf".
    static std::optional<QString> pdf(const QStringList& paths, const QString& itemsFolder,
        const Progress& progress = {});
};
