/*
 * Turns a path into what the preview can draw, trying a folder first, then a PDF, a picture and
 * plain text. The PDF, picture and text helpers set `kind` only once the file has opened or
 * decoded, so a failure comes back as `Other`; for a PDF the search then goes on, otherwise the
 * file is just described. Each call builds its own result, so several worker threads can read at
 * once.
 */
#include "PreviewContent.h"

#include "PdfPages.h"
#include "PictureCodec.h"
#include "Thumb.h"

#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace {
PreviewContent pagesOf(const QString& path)
{
    PreviewContent content;
    const std::unique_ptr<PdfPages> pdf = PdfPages::open(path);
    if (!pdf)
        return content;
    content.kind = PreviewContent::Kind::Pages;
    content.pageCount = pdf->count();
    // `pageCount` keeps the true count while the sizes stop at the limit: 45 pages give 30 sizes
    // and `cut` set.
    content.cut = content.pageCount > PreviewContent::pageLimit;
    for (int index = 0; index < std::min(content.pageCount, PreviewContent::pageLimit); ++index)
        content.pageSizes.append(pdf->size(index));
    return content;
}

PreviewContent pictureOf(const QString& path, int side)
{
    PreviewContent content;
    if (std::optional<QImage> image = Thumb::image(path, side)) {
        content.kind = PreviewContent::Kind::Picture;
        content.picture = *image;
    }
    return content;
}

PreviewContent textOf(const QString& path)
{
    PreviewContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray bytes = file.read(PreviewContent::textBytes);
    content.kind = PreviewContent::Kind::Text;
    // Asked after the read, so a file of exactly 524,288 bytes is not marked as cut.
    content.cut = !file.atEnd();
    content.text = QString::fromUtf8(bytes);
    return content;
}

PreviewContent folderOf(const QString& path)
{
    PreviewContent content;
    content.kind = PreviewContent::Kind::Folder;
    QDirIterator entries(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    QStringList folders;
    QStringList files;
    while (entries.hasNext()) {
        // Tested before taking another entry, so 2000 entries are complete and a 2001st sets
        // `cut`. Sorting comes later, so the entries kept are the first the system listed.
        if (folders.size() + files.size() == PreviewContent::folderEntries) {
            content.cut = true;
            break;
        }
        const QFileInfo entry = entries.nextFileInfo();
        // `isDir` follows links, so a link to a folder needs the second test to be listed among
        // the files.
        if (entry.isDir() && !entry.isSymLink())
            folders.append(entry.fileName() + u'/');
        else
            files.append(entry.fileName());
    }
    QCollator order;
    // Puts "page 2" before "page 10".
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(folders.begin(), folders.end(), order);
    std::sort(files.begin(), files.end(), order);
    content.entries = folders + files;
    return content;
}
}

PreviewContent PreviewContent::read(const QString& path, int pictureSide)
{
    const QFileInfo info(path);
    if (info.isDir())
        return folderOf(path);
    if (!info.isFile())
        return {};
    // Lookups in QMimeDatabase are thread-safe, so the workers can share one.
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(path);
    // A file named as a PDF may hold a picture; it is then shown as one.
    if (type.inherits(QStringLiteral("application/pdf")))
        if (PreviewContent document = pagesOf(path); document.kind == Kind::Pages)
            return document;
    if (PictureCodec::header(path))
        return pictureOf(path, pictureSide);
    if (type.inherits(QStringLiteral("text/plain")))
        return textOf(path);
    return {};
}
