/*
 * Passes the work to the media library, and returns false when that cannot be loaded.
 */
#include "PdfBuilder.h"

#include "MediaModule.h"

bool PdfBuilder::write(const QString& target, const QStringList& paths, const PictureCodec::Progress& progress)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media && media->writePdf(target, paths, progress);
}
