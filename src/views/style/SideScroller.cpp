/*
 * Scrolls a widget sideways with its scroll bars hidden. The horizontal bar still holds position
 * and range: the wheel writes to it, and its signals, like resizes, lead to `fadeEdges`, which
 * rebuilds the opacity mask over the viewport.
 */
#include "SideScroller.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace {
constexpr int fadeWidth = 24;
}

SideScroller::SideScroller(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
    , fade(new QGraphicsOpacityEffect(this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidgetResizable(true);
    setWidget(content);
    // The strip lies on its bar's tint.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    viewport()->setGraphicsEffect(fade);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &SideScroller::fadeEdges);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &SideScroller::fadeEdges);
    fadeEdges();
}

QSize SideScroller::sizeHint() const
{
    return { widget()->sizeHint().width(), widget()->sizeHint().height() };
}

QSize SideScroller::minimumSizeHint() const
{
    // A width of zero lets the strip become narrower than its content, while the height stays
    // whole.
    return { 0, widget()->sizeHint().height() };
}

void SideScroller::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    // A touchpad reports pixels; a wheel reports notches of 120.
    const bool pixels = !event->pixelDelta().isNull();
    // One notch moves three single steps: with a step of 20, 120 * 20 * 3 / 120 = 60. Multiplying
    // first keeps the small deltas of fine wheels from rounding to zero.
    const QPoint delta = pixels ? event->pixelDelta() : event->angleDelta() * bar->singleStep() * 3 / 120;
    // The larger axis wins, so an ordinary vertical wheel moves the strip sideways. `setValue`
    // clamps to the bar's range.
    bar->setValue(bar->value() - (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()));
    event->accept();
}

void SideScroller::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fadeEdges();
}

void SideScroller::fadeEdges()
{
    const QScrollBar* bar = horizontalScrollBar();
    const bool before = bar->value() > bar->minimum();
    const bool after = bar->value() < bar->maximum();
    // With nothing hidden on either side the effect is switched off and the viewport is drawn
    // without a mask.
    fade->setEnabled(before || after);
    // At least 1, as the next line divides by it.
    const double width = std::max(1, viewport()->width());
    // Gradient stops run from 0 to 1: a viewport of 240 gives 24 / 240 = 0.1. Below 48 the cap of
    // 0.5 keeps the two fades from crossing.
    const double edge = std::min(0.5, fadeWidth / width);
    QLinearGradient mask(0, 0, width, 0);
    // Only the mask's alpha counts: black shows the content and transparent hides it.
    mask.setColorAt(0, before ? Qt::transparent : Qt::black);
    mask.setColorAt(edge, Qt::black);
    mask.setColorAt(1 - edge, Qt::black);
    mask.setColorAt(1, after ? Qt::transparent : Qt::black);
    fade->setOpacityMask(mask);
}
