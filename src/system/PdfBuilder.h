#pragma once

#include "PictureCodec.h"

#include <QString>
#include <QStringList>

// Joins PDF files and pictures into one new PDF document.
class PdfBuilder {
public:
    // The longest side, in pixels, of a picture on a page.
    static constexpr int largestSide = 4000;

    // Writes to `target` every readable page of each file of `paths` named ".pdf", in
    // order, and one page per picture: upright, at most `largestSide` pixels on its longer
    // side, its size in points equal to its size in pixels. A JPEG that needs neither
    // scaling nor turning goes in as it is; other pictures are stored losslessly with their
    // transparency. A ".pdf" that is no readable PDF is tried as a picture. Files that are
    // neither are skipped. False, with no file left at `target`, when no page could be made
    // or the document could not be written. `progress` counts the files, then the writing.
    static bool write(const QString& target, const QStringList& paths,
        const PictureCodec::Progress& progress = {});
};
