#include "PanelRoot.h"

#include "DialogPlacement.h"
#include "PanelWindowHints.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {
// A widget that edits text, or the viewport of one: it needs the keyboard when clicked.
bool editsText(QWidget* widget, const QWidget* window)
{
    for (; widget && widget != window; widget = widget->parentWidget())
        if (widget->testAttribute(Qt::WA_InputMethodEnabled) && (widget->focusPolicy() & Qt::ClickFocus))
            return true;
    return false;
}

QColor withOpacity(QColor colour, qreal opacity)
{
    colour.setAlphaF(opacity);
    return colour;
}
}

PanelRoot::PanelRoot(bool translucent)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , translucent(translucent)
    , body(new QVBoxLayout(this))
{
    // Not a Qt::Tool: Qt makes those transient for its hidden leader window, and window
    // managers keep transient windows on their leader's desktop. Its type, a utility window,
    // and its states, staying above the others among them, are asked before every mapping
    // (ShelfPanel).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setMinimumSize(smallestSize);
    resize(firstSize);
    // Hovering the edges shows where a press resizes. The content fills the body; presses
    // and hovering on its empty parts, its own margin along the edges among them, come here.
    setMouseTracking(true);
    body->setContentsMargins(0, 0, 0, 0);
    // Clicks on text fields anywhere in the content, whenever it was made, and the window
    // coming on screen.
    qApp->installEventFilter(this);
    new DialogPlacement(*this);
}

void PanelRoot::setContent(QWidget* content)
{
    delete hosted;
    hosted = content;
    if (hosted)
        body->addWidget(hosted);
}

Qt::Edges PanelRoot::edgesAt(QPoint point, QSize size)
{
    const bool left = point.x() < grip, right = point.x() >= size.width() - grip;
    const bool top = point.y() < grip, bottom = point.y() >= size.height() - grip;
    if (!left && !right && !top && !bottom)
        return {};
    // Along a rounded corner both edges move, so the corners are easy to catch.
    const int corner = int(cornerRadius);
    const bool nearLeft = point.x() < corner, nearRight = point.x() >= size.width() - corner;
    const bool nearTop = point.y() < corner, nearBottom = point.y() >= size.height() - corner;
    const bool horizontal = top || bottom, vertical = left || right;
    Qt::Edges edges;
    edges.setFlag(Qt::LeftEdge, left || (horizontal && nearLeft));
    edges.setFlag(Qt::RightEdge, right || (horizontal && nearRight));
    edges.setFlag(Qt::TopEdge, top || (vertical && nearTop));
    edges.setFlag(Qt::BottomEdge, bottom || (vertical && nearBottom));
    return edges;
}

QRect PanelRoot::dragged(const QRect& from, Qt::Edges edges, QPoint moved, QSize smallest)
{
    if (!edges)
        return from.translated(moved);
    QRect frame = from;
    if (edges & Qt::LeftEdge)
        frame.setLeft(std::min(from.left() + moved.x(), from.right() + 1 - smallest.width()));
    if (edges & Qt::RightEdge)
        frame.setRight(std::max(from.right() + moved.x(), from.left() + smallest.width() - 1));
    if (edges & Qt::TopEdge)
        frame.setTop(std::min(from.top() + moved.y(), from.bottom() + 1 - smallest.height()));
    if (edges & Qt::BottomEdge)
        frame.setBottom(std::max(from.bottom() + moved.y(), from.top() + smallest.height() - 1));
    return frame;
}

// The body: the text background, tinted with the accent, inside a thin accent border.
void PanelRoot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = translucent ? cornerRadius : 0;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    const QColor accent = palette().color(QPalette::Highlight);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.fillPath(shape, withOpacity(accent, 0.1));
    painter.setPen(QPen(withOpacity(accent, 0.45), 1));
    painter.setBrush(Qt::NoBrush);
    const qreal inset = 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), std::max(radius - inset, 0.0),
        std::max(radius - inset, 0.0));
}

// Presses on the content's empty parts arrive here too, so any of them moves the panel.
void PanelRoot::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    drag = Drag { edgesAt(event->position().toPoint(), size()), event->globalPosition().toPoint(), geometry() };
}

void PanelRoot::mouseMoveEvent(QMouseEvent* event)
{
    if (drag && (event->buttons() & Qt::LeftButton))
        dragTo(event->globalPosition().toPoint());
    else
        showEdgeCursor(event->position().toPoint());
}

void PanelRoot::mouseReleaseEvent(QMouseEvent* event)
{
    drag.reset();
    QWidget::mouseReleaseEvent(event);
}

// The window manager is asked only once the pointer moves with the button down: asked at
// the press, it would go on moving after a quick click whose release it never saw.
void PanelRoot::dragTo(QPoint pointer)
{
    if (!drag->following) {
        if ((pointer - drag->start).manhattanLength() < QApplication::startDragDistance())
            return;
        if (startSystemDrag(drag->edges)) {
            drag.reset();
            return;
        }
        drag->following = true;
    }
    setGeometry(dragged(drag->frame, drag->edges, pointer - drag->start, minimumSize()));
}

// The window manager moves and resizes where it can, as it does with framed windows.
bool PanelRoot::startSystemDrag(Qt::Edges edges)
{
    QWindow* window = windowHandle();
    if (!window)
        return false;
    return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

void PanelRoot::showEdgeCursor(QPoint point)
{
    const Qt::Edges edges = edgesAt(point, size());
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge), vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
}

void PanelRoot::showEvent(QShowEvent* event)
{
    asked = geometry().topLeft();
    QWidget::showEvent(event);
}

// Qt asks the server where the window is whenever it hears that the window was configured.
// While the window manager is still placing the window, the server may answer with the
// frame's starting corner, which Qt then keeps: menus and dialogs opened from the panel
// would go by that corner. So once the window is on screen, a position heard since the
// show that differs from the one asked for is corrected by asking for that one again;
// nothing read back ever replaces it. Some window managers (i3) put the window elsewhere
// without telling Qt, which then believes it is where it was asked to be: so the server is
// asked too, and the window manager is asked once more for that position.
void PanelRoot::keepAskedPosition()
{
    if (!asked)
        return;
    if (geometry().topLeft() != *asked) {
        move(*asked - geometry().topLeft() + pos());
        return;
    }
    // The widget may keep the asked position while its window kept the corner read back;
    // Qt places drops by the window's.
    if (windowHandle()->position() != *asked)
        windowHandle()->setPosition(*asked);
    // The server counts device pixels; Qt keeps a screen's corner the same in both.
    const QPoint corner = screen()->geometry().topLeft();
    const QPoint native = corner + (*asked - corner) * devicePixelRatioF();
    if (const std::optional<QPoint> real = PanelWindowHints::position(winId()); real && *real != native)
        PanelWindowHints::moveTo(winId(), native);
}

void PanelRoot::exposureChanged()
{
    const bool exposed = windowHandle()->isExposed();
    if (exposed && !onScreen) {
        keepAskedPosition();
        PanelWindowHints::restate(winId());
        PanelWindowHints::wantsNoAttention(winId());
    }
    onScreen = exposed;
}

// The panel is never focused by the window manager, so a click that starts typing takes
// the keyboard itself.
bool PanelRoot::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle())
        exposureChanged();
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == this && !isActiveWindow() && editsText(widget, this))
            PanelWindowHints::takeFocus(winId());
    }
    return false;
}
