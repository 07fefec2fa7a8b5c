#include "DialogPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// The start of a span of `length` near `wanted`, inside the span from `first` of `room`;
// at `first` when it is longer than the room.
int inside(int wanted, int length, int first, int room)
{
    return std::max(first, std::min(wanted, first + room - length));
}
}

DialogPlacement::DialogPlacement(QWidget& panel)
    : QObject(&panel)
    , panel(panel)
{
    qApp->installEventFilter(this);
}

QPoint DialogPlacement::besidePanel(const QRect& panel, QSize size, const QRect& area)
{
    const int left = panel.left() - gap - size.width();
    const int right = panel.right() + 1 + gap;
    int x = panel.center().x() - size.width() / 2;
    if (left >= area.left())
        x = left;
    else if (right + size.width() <= area.right() + 1)
        x = right;
    return { inside(x, size.width(), area.left(), area.width()), inside(panel.top(), size.height(), area.top(), area.height()) };
}

// Before the window is shown, so it is mapped in its place and a dialog keeps it instead
// of centring itself over the panel.
bool DialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (openedOverPanel(*window))
            place(*window);
    }
    return false;
}

bool DialogPlacement::openedOverPanel(const QWidget& window) const
{
    const Qt::WindowType type = window.windowType();
    return window.isWindow() && (type == Qt::Dialog || type == Qt::Window) && window.parentWidget()
        && window.parentWidget()->window() == &panel;
}

void DialogPlacement::place(QWidget& window) const
{
    const QMargins margins = frameMargins(window);
    const QPoint frame = besidePanel(panel.frameGeometry(), window.size().grownBy(margins), panelArea());
    window.setGeometry(QRect(frame + QPoint(margins.left(), margins.top()), window.size()));
}

// The monitor that holds the middle of the panel.
QRect DialogPlacement::panelArea() const
{
    const QScreen* screen = QGuiApplication::screenAt(panel.frameGeometry().center());
    return (screen ? screen : panel.screen())->availableGeometry();
}

// The window manager tells a window its frame only once it was shown.
QMargins DialogPlacement::frameMargins(const QWidget& window)
{
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    const QMargins known(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom());
    return known.isNull() ? decoration : known;
}
