/*
 * Lays items out from left to right and wraps them into lines. `arrange` both measures and places:
 * `heightForWidth` runs it without moving anything and `setGeometry` runs it for real, so the
 * height reported matches the lines laid out. The layout owns its items until `takeAt` hands them
 * over.
 */
#include "FlowRow.h"

#include <QWidget>

FlowRow::FlowRow(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , across(horizontalSpacing)
    , down(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowRow::~FlowRow()
{
    // `takeAt` returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowRow::addItem(QLayoutItem* item)
{
    items.append(item);
}

int FlowRow::count() const
{
    return int(items.size());
}

QLayoutItem* FlowRow::itemAt(int index) const
{
    // `value` gives null for an index outside the list, which is how Qt's walk over a layout finds
    // its end.
    return items.value(index);
}

QLayoutItem* FlowRow::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    return items.takeAt(index);
}

Qt::Orientations FlowRow::expandingDirections() const
{
    return {};
}

bool FlowRow::hasHeightForWidth() const
{
    return true;
}

int FlowRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// As narrow as its widest item, each on a line of its own.
QSize FlowRow::minimumSize() const
{
    QSize size;
    for (const QLayoutItem* item : items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Every item on one line.
QSize FlowRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        // The gap goes only between items: widths 40 and 30 with a spacing of 8 give 78.
        width += (width > 0 ? across : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void FlowRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowRow::arrange(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect inside = rect.marginsRemoved(margins);
    int x = inside.x();
    int y = inside.y();
    int lineHeight = 0;
    for (QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        // The preferred size, cut to the line's width but never below the item's minimum, so an
        // item with a wider minimum sticks out.
        const QSize size = item->sizeHint().boundedTo(QSize(inside.width(), QWIDGETSIZE_MAX)).expandedTo(item->minimumSize());
        // In 100 pixels with a spacing of 8, an item of 60 puts the next at 68; if that is 50 wide
        // it would end at 118, so it wraps. The first test keeps a too wide item from leaving an
        // empty line above it.
        if (x > inside.x() && x + size.width() > inside.x() + inside.width()) {
            x = inside.x();
            y += lineHeight + down;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width() + across;
        lineHeight = std::max(lineHeight, size.height());
    }
    // `y` already includes the top of `rect` and the top margin, so only the bottom margin is
    // added.
    return y + lineHeight - rect.y() + margins.bottom();
}
