/*
 * Recolours another icon by keeping its alpha and replacing its colour. `paint` and `pixmap` both
 * go through `scaledPixmap`, the first with the device's pixel ratio, the second with 1.
 */
#include "TintedIcon.h"

#include <QPainter>

TintedIcon::TintedIcon(const QIcon& shape, const QColor& color)
    : shape(shape)
    , color(color)
{
}

void TintedIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, painter->device()->devicePixelRatioF()));
}

QPixmap TintedIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap TintedIcon::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // The shape is asked at full device size so the edges stay sharp on dense screens.
    QPixmap shaped = shape.pixmap(size, scale, QIcon::Normal, state);
    if (shaped.isNull())
        return shaped;
    QColor ink = color;
    // The shape is requested in Normal mode, so the disabled look comes from here alone: an opaque
    // colour drops to 0.35.
    if (mode == QIcon::Disabled)
        ink.setAlphaF(ink.alphaF() * 0.35);
    QPainter painter(&shaped);
    // SourceIn scales the fill by the alpha already there, so soft edges stay soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in logical units: 32 pixels at a ratio of 2 are filled as 16.
    painter.fillRect(QRectF(QPointF(0, 0), shaped.deviceIndependentSize()), ink);
    return shaped;
}

QSize TintedIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return shape.actualSize(size, mode, state);
}

QIconEngine* TintedIcon::clone() const
{
    return new TintedIcon(shape, color);
}
