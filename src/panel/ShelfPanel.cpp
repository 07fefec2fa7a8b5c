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
#include <QWindow>

ShelfPanel::ShelfPanel(QObject* parent)
    : QObject(parent)
{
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
    const bool hidden = !root->isVisible();
    shownAutomatically = automatic && hidden;
    if (hidden) {
        place();
        PanelWindowHints::prepareForMapping(root->winId());
        root->show();
    } else {
        root->raise();
    }
}

void ShelfPanel::hide()
{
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
    return root && root->isVisible();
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
    frameProxy = std::make_unique<FrameDropProxy>(root->winId());
    if (content) {
        // A close that comes after the owner is gone does nothing.
        QPointer<ShelfPanel> owner(this);
        root->setContent(content(*shelfStore, [owner] {
            if (owner)
                owner->hide();
        }));
    }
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
