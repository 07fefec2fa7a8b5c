#include "ItemList.h"

#include "ItemRow.h"
#include "ShelfItems.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollBar>

ItemList::ItemList(ShelfItems& items, QWidget* parent)
    : QListView(parent)
    , items(items)
{
    setModel(&items);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setDragEnabled(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    verticalScrollBar()->setSingleStep(ItemRow::box / 2);
    // Rows lie on the tinted colour of the view around the list, which shows through.
    viewport()->setAutoFillBackground(false);
}

void ItemList::setSelecting(bool value)
{
    selecting = value;
    viewport()->update();
}

std::optional<ShelfItem> ItemList::itemAt(const QPoint& position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return std::nullopt;
    // The gap under a row belongs to no row.
    const QRect row = visualRect(index).adjusted(0, 0, 0, -ItemRow::gap);
    if (!row.contains(position))
        return std::nullopt;
    return items.item(index.row());
}

void ItemList::mousePressEvent(QMouseEvent* event)
{
    pressed.reset();
    gesture.release();
    const std::optional<ShelfItem> item = itemAt(event->position().toPoint());
    if (!item || event->button() != Qt::LeftButton)
        return;
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        emit menuRequested(*item, event->globalPosition().toPoint());
        return;
    }
    pressed = item;
    if (!selecting)
        gesture.press(event->position());
}

void ItemList::mouseMoveEvent(QMouseEvent* event)
{
    // Rows are not picked by dragging across them, so the base class sees no moves.
    if (pressed && !selecting && event->buttons().testFlag(Qt::LeftButton) && gesture.moved(event->position())) {
        const ShelfItem item = *pressed;
        pressed.reset();
        emit dragRequested(item);
        return;
    }
}

void ItemList::mouseReleaseEvent(QMouseEvent* event)
{
    // In selection mode a click, pressed and released on the same row, picks it.
    const std::optional<ShelfItem> released = itemAt(event->position().toPoint());
    if (selecting && pressed && released && released->id == pressed->id && event->button() == Qt::LeftButton)
        emit toggled(pressed->id);
    pressed.reset();
    gesture.release();
}

void ItemList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Rows have no double-click action; the second press counts as a press of its own.
    mousePressEvent(event);
}

void ItemList::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<ShelfItem> item = itemAt(event->pos());
    if (item)
        emit menuRequested(*item, event->globalPos());
}
