#pragma once

#include "PictureCodec.h"

#include <QString>
#include <QStringList>

// The PDF document `PdfBuilder` describes, made with qpdf.
class QpdfBuilder {
public:
    static bool write(const QString& target, const QStringList& paths, const PictureCodec::Progress& progress);
};
