#include "ShelfPanel.h"

#include "FrameDropProxy.h"
#include "PanelRoot.h"
#include "PanelWindowHints.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
// Window managers withdraw a window within milliseconds; one that is gone never does.
constexpr int withdrawalWait = 1000;
constexpr int withdrawalPoll = 5;
}

ShelfPanel::ShelfPanel(QObject* parent)
    : QObject(parent)
    , withdrawal(new QTimer(this))
{
    withdrawal->setSingleShot(true);
    withdrawal->setInterval(withdrawalPoll);
    connect(withdrawal, &QTimer::timeout, this, &ShelfPanel::mapWhenWithdrawn);
}

ShelfPanel::~ShelfPanel()
{
    delete root;
}

// Never destroyed: the window lives until the process ends.
ShelfPanel& ShelfPanel::shared()
{
    static ShelfPanel* panel = new ShelfPanel;
    return *panel;
}

void ShelfPanel::show(bool automatic)
{
    if (!shelfStore)
        return;
    if (!root)
        create();
    const bool hidden = !isVisible();
    shownAutomatically = automatic && hidden;
    if (hidden) {
        waitingSince.start();
        mapWhenWithdrawn();
    } else if (!withdrawal->isActive()) {
        root->raise();
    }
}

// A panel hidden a moment ago may not be withdrawn yet: the window manager, withdrawing it
// later, would clear what prepareForMapping asked for the new showing, and the panel would
// come back on one desktop only, below other windows.
void ShelfPanel::mapWhenWithdrawn()
{
    if (!PanelWindowHints::withdrawn(root->winId()) && waitingSince.elapsed() < withdrawalWait) {
        withdrawal->start();
        return;
    }
    withdrawal->stop();
    place();
    PanelWindowHints::prepareForMapping(root->winId());
    root->show();
}

void ShelfPanel::hide()
{
    withdrawal->stop();
    if (root)
        root->hide();
    shownAutomatically = false;
}

void ShelfPanel::toggle()
{
    if (isVisible())
        hide();
    else
        show(false);
}

bool ShelfPanel::isVisible() const
{
    return root && (root->isVisible() || withdrawal->isActive());
}

std::optional<QRect> ShelfPanel::areaUnder(QPoint pointer, const QList<Screen>& screens)
{
    for (const Screen& screen : screens)
        if (screen.frame.contains(pointer))
            return screen.available;
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first().available;
}

QPoint ShelfPanel::edgePosition(const QRect& area, QSize size)
{
    return { area.x() + area.width() - size.width() - edgeGap, area.y() + (area.height() - size.height()) / 2 };
}

void ShelfPanel::create()
{
    root = new PanelRoot(PanelWindowHints::compositing());
    if (content) {
        // A close that comes after the owner is gone does nothing.
        QPointer<ShelfPanel> owner(this);
        root->setContent(content(*shelfStore, [owner] {
            if (owner)
                owner->hide();
        }));
    }
    frameProxy = std::make_unique<FrameDropProxy>(root->winId());
    // The window hears of a drag before the part under the pointer does.
    qApp->installEventFilter(this);
}

bool ShelfPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != root->windowHandle())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        emit dragOverChanged(true);
        break;
    case QEvent::DragLeave:
    case QEvent::Drop:
        emit dragOverChanged(false);
        break;
    default:
        break;
    }
    return false;
}

// A panel the user resized keeps its size; only its position follows the pointer.
void ShelfPanel::place()
{
    QList<Screen> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens.append({ screen->geometry(), screen->availableGeometry() });
    if (const std::optional<QRect> area = areaUnder(QCursor::pos(), screens))
        root->move(edgePosition(*area, root->size()));
}
