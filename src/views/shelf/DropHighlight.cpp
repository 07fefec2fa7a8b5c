/*
 * Draws a rounded outline over its parent while that is targeted, and lets the mouse through to
 * what lies below. An event filter on the parent, which must not be null, keeps the overlay at the
 * parent's size.
 */
#include "DropHighlight.h"

#include "Accent.h"

#include <QEvent>
#include <QPainter>

namespace {
constexpr double radius = 12;
}

DropHighlight::DropHighlight(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

void DropHighlight::setTargeted(bool targeted)
{
    on = targeted;
    setVisible(on);
    if (on)
        raise();
}

bool DropHighlight::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The resize is only observed; the parent still gets it.
    return false;
}

void DropHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Accent::ink(palette()), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // Inside the edge: a window clips whatever would lie outside it.
    const double half = lineWidth / 2;
    // The radius shrinks with the inset, so the outer edge of the line has the full 12.
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius - half, radius - half);
}
