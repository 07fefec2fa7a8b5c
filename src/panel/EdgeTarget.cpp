/*
 * Covers a screen's last pixel column with a window that follows the screen's geometry and turns a
 * drag entering it into a signal. The window and the search for free edges both use strip(), so
 * they agree on where the edge lies.
 */
#include "EdgeTarget.h"

#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

EdgeTarget::EdgeTarget(QScreen* screen)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAcceptDrops(true);
    setScreen(screen);
    setGeometry(strip(screen->geometry()));
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect& frame) { setGeometry(strip(frame)); });
}

QList<QScreen*> EdgeTarget::screensWithFreeEdge()
{
    QList<QScreen*> free;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // The column just past the edge: for a screen at x 0, 1920 wide, the strip is at 1919 and
        // this at 1920. A neighbour sharing even some of its rows rules the whole edge out.
        const QRect beyond = strip(screen->geometry()).translated(width, 0);
        const bool continued = std::any_of(screens.begin(), screens.end(),
            [&](const QScreen* other) { return other != screen && other->geometry().intersects(beyond); });
        if (!continued)
            free.append(screen);
    }
    return free;
}

QRect EdgeTarget::strip(const QRect& frame)
{
    // Here width is the class's constant, which hides QWidget::width().
    return { frame.x() + frame.width() - width, frame.y(), width, frame.height() };
}

// The drag is not taken here: the shelf that comes up beside the edge takes it.
void EdgeTarget::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
    emit dragArrived();
}
