#pragma once

#include <QColor>
#include <QPalette>

// The accent colour of the views, taken from the palette so it follows the desktop's theme.
class Accent {
public:
    // The least contrast of accent text against what it sits on.
    static constexpr double readable = 4.5;
    // The views tint their backgrounds with the accent, at most this much where text sits.
    static constexpr double strongestTint = 0.3;

    // For fills, tints and faint outlines: the palette's highlight as it is.
    static QColor fill(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
    // For text, symbols and lines that must be seen: the highlight, lighter on a dark
    // palette or darker on a light one until it reads on the views' backgrounds.
    static QColor ink(const QPalette& palette, QPalette::ColorGroup group = QPalette::Active);
    // The base colour with the accent over it at `opacity`.
    static QColor tinted(const QPalette& palette, double opacity, QPalette::ColorGroup group = QPalette::Active);
    // The contrast ratio of two colours, from 1 to 21 (WCAG 2).
    static double contrast(const QColor& one, const QColor& other);
};
