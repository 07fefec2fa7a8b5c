/*
 * Opens PDFs through the media module's function table, giving null when there is no table.
 */
#include "PdfPages.h"

#include "MediaModule.h"

PdfPages::~PdfPages() = default;

std::unique_ptr<PdfPages> PdfPages::open(const QString& path)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media ? media->openPdf(path) : nullptr;
}
