#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace Poppler {
class Document;
}

// The pages of one PDF document drawn as pictures. One thread at a time may use it.
class PdfPages {
public:
    // Nothing for a file that is no readable, unlocked PDF with at least one page.
    static std::optional<PdfPages> open(const QString& path);

    PdfPages(PdfPages&&) noexcept;
    ~PdfPages();

    int count() const;
    // The size of page `index` in points; empty when the page cannot be read.
    QSize size(int index) const;
    // Page `index` drawn `width` pixels wide; a null picture when it cannot be drawn.
    QImage page(int index, int width) const;
    // Page `index` drawn with its longer side `pixels` long; a null picture as above.
    QImage pageWithin(int index, int pixels) const;

private:
    explicit PdfPages(std::unique_ptr<Poppler::Document> document);

    std::unique_ptr<Poppler::Document> document;
};
