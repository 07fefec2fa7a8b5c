#pragma once

#include <QImage>
#include <QString>

#include <memory>

// The pages of one PDF document drawn as pictures. One thread at a time may use it.
class PdfPages {
public:
    // Nothing for a file that is no readable, unlocked PDF with at least one page.
    static std::unique_ptr<PdfPages> open(const QString& path);

    virtual ~PdfPages();

    virtual int count() const = 0;
    // The size of page `index` in points; empty when the page cannot be read.
    virtual QSize size(int index) const = 0;
    // Page `index` drawn `width` pixels wide; a null picture when it cannot be drawn.
    virtual QImage page(int index, int width) const = 0;
    // Page `index` drawn with its longer side `pixels` long; a null picture as above.
    virtual QImage pageWithin(int index, int pixels) const = 0;
};
