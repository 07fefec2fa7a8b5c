/*
 * Replaces the listed items while telling the view only about the stretch of rows that differs, so
 * the rows before and after it stay put. Reading goes from a row through its position to an item
 * in the shelf list. The list, the positions and the id lookup change together in show(), and
 * rowOf() and redraw() rely on that lookup being rebuilt there.
 */
#include "ShelfItems.h"

void ShelfItems::show(const QList<ShelfItem>& newShelf, const QList<qsizetype>& newPositions)
{
    const auto oldItem = [this](qsizetype row) -> const ShelfItem& { return shelf[positions[row]]; };
    const auto newItem = [&](qsizetype row) -> const ShelfItem& { return newShelf[newPositions[row]]; };
    const qsizetype shorter = std::min(positions.size(), newPositions.size());
    qsizetype head = 0;
    while (head < shorter && oldItem(head).id == newItem(head).id)
        ++head;
    // The limit keeps head and tail from claiming the same row: when A A becomes A, head is 1 and
    // tail must stay 0.
    qsizetype tail = 0;
    while (tail < shorter - head && oldItem(positions.size() - 1 - tail).id == newItem(newPositions.size() - 1 - tail).id)
        ++tail;

    // When A B C D becomes A X Y C D, head is 1 and tail 2, so oldEnd is 2 and newEnd 3: row 1
    // goes and rows 1 to 2 come.
    const int oldEnd = int(positions.size() - tail);
    const int newEnd = int(newPositions.size() - tail);
    // Items kept in place may still have changed (a new name, a moved file).
    QList<int> changed;
    // Runs before the members are replaced, because oldItem reads them. In the example above, new
    // row 3 is compared with old row 3 - 3 + 2 = 2.
    for (qsizetype row = 0; row < newPositions.size(); ++row) {
        const bool kept = row < head || row >= newEnd;
        const qsizetype oldRow = row < head ? row : row - newEnd + oldEnd;
        if (kept && !(oldItem(oldRow) == newItem(row)))
            changed.append(int(row));
    }
    if (oldEnd > head) {
        beginRemoveRows({}, int(head), oldEnd - 1);
        positions.remove(head, oldEnd - head);
        endRemoveRows();
    }
    // The rows kept so far still point into the list before.
    if (newEnd > head)
        beginInsertRows({}, int(head), newEnd - 1);
    shelf = newShelf;
    positions = newPositions;
    if (newEnd > head)
        endInsertRows();
    // Done before the change signals, so a slot that calls rowOf() gets the new rows.
    indexRows();
    for (const int row : changed)
        emit dataChanged(createIndex(row, 0), createIndex(row, 0));
}

QList<ShelfItem> ShelfItems::items() const
{
    QList<ShelfItem> listed;
    listed.reserve(positions.size());
    for (const qsizetype position : positions)
        listed.append(shelf[position]);
    return listed;
}

int ShelfItems::rowOf(const QUuid& id) const
{
    return rows.value(id, -1);
}

void ShelfItems::redraw(const QUuid& id)
{
    const int row = rowOf(id);
    if (row >= 0)
        emit dataChanged(createIndex(row, 0), createIndex(row, 0));
}

void ShelfItems::redrawAll()
{
    if (!positions.isEmpty())
        emit dataChanged(createIndex(0, 0), createIndex(int(positions.size()) - 1, 0));
}

int ShelfItems::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(positions.size());
}

QVariant ShelfItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= positions.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item(index.row()).name;
    return {};
}

void ShelfItems::indexRows()
{
    rows.clear();
    rows.reserve(positions.size());
    for (int row = 0; row < positions.size(); ++row)
        rows.insert(item(row).id, row);
}
