/*
 * Shows a widget in a strip as tall as the content asks for, scrolled sideways by wheel or
 * touchpad with the scroll bars hidden.
 */
#include "SideScroller.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

SideScroller::SideScroller(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidgetResizable(true);
    setWidget(content);
    // The strip lies on its bar's tint.
    setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the content's background filling on.
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
}

QSize SideScroller::sizeHint() const
{
    return { widget()->sizeHint().width(), widget()->sizeHint().height() };
}

QSize SideScroller::minimumSizeHint() const
{
    // A minimum width of zero lets the strip become narrower than its content, which then scrolls.
    return { 0, widget()->sizeHint().height() };
}

void SideScroller::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = horizontalScrollBar();
    // A touchpad reports pixels; a wheel reports notches of 120.
    const bool pixels = !event->pixelDelta().isNull();
    // One notch of 120 with a single step of 20 moves 120 * 20 * 3 / 120 = 60 pixels.
    const QPoint delta = pixels ? event->pixelDelta() : event->angleDelta() * bar->singleStep() * 3 / 120;
    // The larger of the two directions counts, so a plain vertical wheel scrolls sideways.
    bar->setValue(bar->value() - (std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y()));
    event->accept();
}
