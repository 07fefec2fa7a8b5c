#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What the preview shows of one file, read on a worker thread: a picture, the size of a
// PDF's pages, the beginning of a text file, a folder's entries, or nothing of its own (the
// preview then describes the file). Every read is bounded, whatever the file's size.
struct PreviewContent {
    enum class Kind { Picture, Pages, Text, Folder, Other };

    // At most this much of a text file is read.
    static constexpr qint64 textBytes = 512 * 1024;
    // At most this many entries of a folder are listed.
    static constexpr int folderEntries = 2000;
    // At most this many pages of a PDF are drawn.
    static constexpr int pageLimit = 30;

    Kind kind = Kind::Other;
    // Picture: decoded upright, its longer side at most the side asked for.
    QImage picture;
    // Pages: the size in points of each page to be drawn, and the document's page count.
    QList<QSize> pageSizes;
    int pageCount = 0;
    // Text, or a folder's entries with folders first, each name ending in "/" for a folder.
    QString text;
    QStringList entries;
    // Part of the text, the entries or the pages was left out.
    bool cut = false;

    static PreviewContent read(const QString& path, int pictureSide);
};
