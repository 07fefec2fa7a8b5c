/*
 * Derives fonts from a base taken by value, so the caller's font stays unchanged, and prepares
 * text for wrapping.
 */
#include "TextStyle.h"

namespace {
QFont scaled(QFont font, double factor)
{
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}
}

QFont TextStyle::headline(QFont base)
{
    base.setWeight(QFont::DemiBold);
    return base;
}

QFont TextStyle::callout(QFont base)
{
    return base;
}

QFont TextStyle::caption(QFont base)
{
    return scaled(base, 0.92);
}

QFont TextStyle::smallCaption(QFont base)
{
    return scaled(base, 0.85);
}

QString TextStyle::keepLastWordsTogether(QString text)
{
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    if (space > 0)
        text[space] = QChar::Nbsp;
    return text;
}
