/*
 * Makes new files in the items folder out of files on the shelf: a ZIP archive, converted pictures
 * or a PDF. Each action derives a file name, has MadeFile create the file, fills it and calls
 * keep() only when all of that worked; otherwise it returns nothing. Archives and PDFs are written
 * straight to the created path, while a converted picture is encoded in memory first. No state is
 * kept between calls, so each depends only on its arguments and the files it reads.
 */
#include "Actions.h"

#include "ItemsFolder.h"
#include "MadeFile.h"
#include "PathText.h"
#include "PdfBuilder.h"
#include "ZipArchive.h"

namespace {

// The file a kept copy of `name` with `extension` gets, as data added to the shelf does.
QString keptFileName(const QString& name, const QString& extension)
{
    // The name is cleaned before the extension is added, so cleaning cannot alter the extension.
    // "Trip" and "zip" give "Trip.zip".
    const QString clean = ItemsFolder::cleanName(name, QStringLiteral("Item"));
    return extension.isEmpty() ? clean : clean + u'.' + extension;
}

// The comparison is exact and in lower case. Anything but "png" and "heic", "jpeg" included, is
// encoded as JPEG.
PictureCodec::Format encodingOf(const QString& format)
{
    if (format == QLatin1String("png"))
        return PictureCodec::Format::Png;
    if (format == QLatin1String("heic"))
        return PictureCodec::Format::Heic;
    return PictureCodec::Format::Jpeg;
}

} // namespace

// The extension is lowered first, so "Plan.PDF" counts as well.
bool Actions::canBePages(const ShelfItem& item)
{
    return item.isImage()
        || (item.kind == ItemKind::File && PathText::extension(item.path).toLower() == QLatin1String("pdf"));
}

// Three paths on a shelf called "Trip" give "Trip (3 items)", while a single path gives its own
// name without the extension.
QString Actions::zipName(const QStringList& paths, const QString& shelfName)
{
    if (paths.size() == 1)
        return PathText::stem(paths.first());
    return shelfName + QStringLiteral(" (") + QString::number(paths.size()) + QStringLiteral(" items)");
}

std::optional<QString> Actions::zip(const QStringList& paths, const QString& name,
    const QString& itemsFolder, const Progress& progress)
{
    std::optional<MadeFile> made = MadeFile::create(itemsFolder, keptFileName(name, QStringLiteral("zip")));
    // The name given to the archive writer as its root has no ".zip", and its fallback differs
    // from the one for the file name.
    const QString root = ItemsFolder::cleanName(name, QStringLiteral("Shelf items"));
    if (!made || !ZipArchive::write(made->path(), root, paths, progress))
        return std::nullopt;
    return made->keep();
}

QString Actions::convertedExtension(const QString& format)
{
    return format == QLatin1String("jpeg") ? QStringLiteral("jpg") : format;
}

// The suffix depends only on whether a limit was given, not on the picture's real size:
// "photo.png" with a limit of 800 becomes "photo small" even if it is smaller already.
QString Actions::convertedName(const QString& source, std::optional<int> maxSide)
{
    return PathText::stem(source) + (maxSide ? QStringLiteral(" small") : QString());
}

std::optional<QString> Actions::convert(const QString& source, const QString& format,
    std::optional<int> maxSide, double quality, const QString& itemsFolder, const Progress& progress)
{
    // Encoding comes before the file is created, so a picture that cannot be encoded leaves
    // nothing to clear away.
    const std::optional<QByteArray> bytes = PictureCodec::encode(source, encodingOf(format), maxSide, quality, progress);
    if (!bytes)
        return std::nullopt;
    std::optional<MadeFile> made = MadeFile::create(itemsFolder,
        keptFileName(convertedName(source, maxSide), convertedExtension(format)));
    if (!made || !made->write(*bytes))
        return std::nullopt;
    return made->keep();
}

QStringList Actions::convertAll(const QStringList& sources, const QString& format,
    std::optional<int> maxSide, const QString& itemsFolder, const Progress& progress)
{
    QStringList converted;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        // Turns the progress of one picture into that of the whole list, each picture weighing the
        // same. In the third of four, 50 of 100 is passed on as 250 of 400. A total of zero is not
        // reported.
        const auto share = [&](qint64 done, qint64 total) {
            if (progress && total > 0)
                progress(i * total + done, sources.size() * total);
        };
        // A picture that fails is left out and the rest go on, so the result can be shorter than
        // the sources and its positions need not match theirs.
        if (const std::optional<QString> made = convert(sources[i], format, maxSide, pictureQuality, itemsFolder, share))
            converted.append(*made);
    }
    return converted;
}

std::optional<QSize> Actions::pixelSize(const QString& path)
{
    return PictureCodec::pixelSize(path);
}

QString Actions::pdfName(const QStringList& paths)
{
    if (paths.size() == 1)
        return PathText::stem(paths.first());
    return QStringLiteral("Pictures (") + QString::number(paths.size()) + u')';
}

std::optional<QString> Actions::pdf(const QStringList& paths, const QString& itemsFolder, const Progress& progress)
{
    std::optional<MadeFile> made = MadeFile::create(itemsFolder, keptFileName(pdfName(paths), QStringLiteral("pdf")));
    if (!made || !PdfBuilder::write(made->path(), paths, progress))
        return std::nullopt;
    return made->keep();
}
