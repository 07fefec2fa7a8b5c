/*
 * Keeps one Poppler document, exclusively owned, open while its pages are measured and drawn.
 */
#pragma once

#include "PdfPages.h"

namespace Poppler {
class Document;
}

// `PdfPages` drawn by Poppler.
class PopplerPages : public PdfPages {
public:
    static std::unique_ptr<PdfPages> open(const QString& path);

    explicit PopplerPages(std::unique_ptr<Poppler::Document> document);
    // Defined in the source file, because deleting the document needs its complete type.
    ~PopplerPages() override;

    int count() const override;
    QSize size(int index) const override;
    QImage page(int index, int width) const override;
    QImage pageWithin(int index, int pixels) const override;

private:
    std::unique_ptr<Poppler::Document> document;
};
