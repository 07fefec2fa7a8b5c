/*
 * Opens a PDF through Poppler and draws its pages as images. An object is handed out by open()
 * only for an unlocked document with at least one page, so the other methods use the document
 * without checking it. They fetch the page anew on each call, and both drawing methods turn a
 * pixel target into a scale for render().
 */
#include "PopplerPages.h"

#include <poppler-qt6.h>

#include <algorithm>

namespace {
// Far beyond any screen; keeps a page with absurd proportions from asking for gigabytes.
constexpr double largestSide = 8000;

void ignorePopplerMessage(const QString&, const QVariant&) { }

// Damaged documents are common; what Poppler thinks of them is not for the terminal.
void quietPoppler()
{
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
}

// The page drawn at `scale` pixels per point, never wider or taller than `largestSide`.
QImage render(const Poppler::Page& page, double scale)
{
    const QSizeF points = page.pageSizeF();
    if (points.width() <= 0 || points.height() <= 0)
        return {};
    // At 72 dpi one point is one pixel. A 1000 x 16000 point page at scale 2 is held to 0.5, so 36
    // dpi and 500 x 8000 pixels.
    const double dpi = 72.0 * std::min({ scale, largestSide / points.width(), largestSide / points.height() });
    return page.renderToImage(dpi, dpi);
}
}

PopplerPages::PopplerPages(std::unique_ptr<Poppler::Document> document)
    : document(std::move(document))
{
}

PopplerPages::~PopplerPages() = default;

std::unique_ptr<PdfPages> PopplerPages::open(const QString& path)
{
    quietPoppler();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return nullptr;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    return std::make_unique<PopplerPages>(std::move(document));
}

int PopplerPages::count() const
{
    return document->numPages();
}

QSize PopplerPages::size(int index) const
{
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    // Whole points, rounded; an invalid size when Poppler gives no page.
    return page ? page->pageSizeF().toSize() : QSize();
}

QImage PopplerPages::page(int index, int width) const
{
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    if (!page || page->pageSizeF().width() <= 0)
        return {};
    // The cap in render() can make a very tall page narrower than `width`.
    return render(*page, width / page->pageSizeF().width());
}

QImage PopplerPages::pageWithin(int index, int pixels) const
{
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    if (!page)
        return {};
    const QSizeF points = page->pageSizeF();
    // A 600 x 800 point page within 400 pixels gets scale 0.5, so 300 x 400.
    const double longer = std::max(points.width(), points.height());
    if (longer <= 0)
        return {};
    return render(*page, pixels / longer);
}
