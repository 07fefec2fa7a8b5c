/*
 * Paints a rounded background in a fixed tint or the palette's accent. The colour is worked out at
 * each paint, so no copy can go stale.
 */
#include "TintedPanel.h"

#include "Accent.h"

#include <QPainter>

TintedPanel::TintedPanel(const Look& look, QWidget* parent)
    : QWidget(parent)
    , look(look)
{
}

QColor TintedPanel::tinted(double opacity) const
{
    QColor color = look.tint.value_or(Accent::fill(palette()));
    color.setAlphaF(opacity);
    return color;
}

void TintedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tinted(look.fillOpacity));
    if (look.outlineOpacity > 0) {
        // A 1-point line drawn inside the edge.
        painter.setPen(QPen(tinted(look.outlineOpacity), 1));
        // The pen straddles its path, so half a unit of inset keeps the line inside the widget; a
        // radius of 8 shrinks to 7.5 to match.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), look.radius - 0.5, look.radius - 0.5);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(rect()), look.radius, look.radius);
}
