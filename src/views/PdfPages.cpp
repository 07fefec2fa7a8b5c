/*
 * Opens a PDF through Poppler and renders its pages to images of a wanted width. open() lets
 * through only documents that load, are not locked and have at least one page, so the other
 * methods use the document without checking it.
 */
#include "PdfPages.h"

#include <poppler-qt6.h>

namespace {
// Far beyond any screen; keeps a page with absurd proportions from asking for gigabytes.
constexpr double largestSide = 8000;
}

PdfPages::PdfPages(std::unique_ptr<Poppler::Document> document)
    : document(std::move(document))
{
}

PdfPages::PdfPages(PdfPages&&) noexcept = default;
PdfPages::~PdfPages() = default;

std::optional<PdfPages> PdfPages::open(const QString& path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return std::nullopt;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return PdfPages(std::move(document));
}

int PdfPages::count() const
{
    return document->numPages();
}

QSize PdfPages::size(int index) const
{
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    // An index without a page gives an invalid size, as page() gives a null image.
    return page ? page->pageSizeF().toSize() : QSize();
}

QImage PdfPages::page(int index, int width) const
{
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    // A page of 500 by 1000 points at width 1000 gets scale 2, thus 144 dpi. One of 100 by 20000
    // is held to 0.4 by its height and comes out 40 pixels wide, narrower than asked.
    const double scale = std::min(width / points.width(), largestSide / points.height());
    const double dpi = 72.0 * scale;
    return page->renderToImage(dpi, dpi);
}
