/*
 * Lays out a centred column of a placeholder widget and a wrapped label, then paints the dashed
 * outline and the symbol by hand. The layout decides where the placeholder lies and painting reads
 * its geometry, so the symbol follows each resize without arithmetic of its own.
 */
#include "EmptyState.h"

#include "Accent.h"
#include "Symbols.h"
#include "TextStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int symbolSide = 34;
constexpr double radius = 10;
constexpr double lineWidth = 1.5;
}

EmptyState::EmptyState(QWidget* parent)
    : QWidget(parent)
    , symbolPlace(new QWidget(this))
    , words(new QLabel(TextStyle::keepLastWordsTogether(tr("Drop files, pictures, text or links here")), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addStretch();
    column->addWidget(symbolPlace, 0, Qt::AlignHCenter);
    column->addWidget(words);
    column->addStretch();
    symbolPlace->setFixedSize(symbolSide, symbolSide);
    words->setAlignment(Qt::AlignCenter);
    words->setWordWrap(true);
    words->setFont(TextStyle::callout(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void EmptyState::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read from the palette on each paint, so no copy of the colour can go stale.
    const QColor accent = Accent::ink(palette());
    QPen pen(accent, lineWidth);
    // Qt measures dashes in line widths; the outline is 6 points on, 4 off.
    pen.setDashPattern({ 6 / lineWidth, 4 / lineWidth });
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Stroked inside the edge.
    const double half = lineWidth / 2;
    // Half of 1.5 is 0.75: the path moves in by that on each side and its radius becomes 9.25, so
    // the stroke's outer edge keeps the radius of 10.
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius - half, radius - half);
    Symbols::icon(Symbols::Drop, accent).paint(&painter, symbolPlace->geometry());
}
