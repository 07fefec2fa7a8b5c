#include "ShelfItems.h"

void ShelfItems::show(const QList<ShelfItem>& items)
{
    const qsizetype shorter = std::min(listed.size(), items.size());
    qsizetype head = 0;
    while (head < shorter && listed[head].id == items[head].id)
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && listed[listed.size() - 1 - tail].id == items[items.size() - 1 - tail].id)
        ++tail;

    const int oldEnd = int(listed.size() - tail);
    const int newEnd = int(items.size() - tail);
    QList<ShelfItem> before = listed;
    if (oldEnd > head) {
        beginRemoveRows({}, int(head), oldEnd - 1);
        listed.remove(head, oldEnd - head);
        endRemoveRows();
    }
    if (newEnd > head) {
        beginInsertRows({}, int(head), newEnd - 1);
        listed.insert(head, newEnd - head, ShelfItem());
        std::copy(items.begin() + head, items.begin() + newEnd, listed.begin() + head);
        endInsertRows();
    }
    indexRows();

    // Items kept in place may still have changed (a new name, a moved file).
    for (qsizetype row = 0; row < items.size(); ++row) {
        const bool kept = row < head || row >= newEnd;
        if (!kept)
            continue;
        const qsizetype oldRow = row < head ? row : row - newEnd + oldEnd;
        if (!(before[oldRow] == items[row])) {
            listed[row] = items[row];
            emit dataChanged(createIndex(int(row), 0), createIndex(int(row), 0));
        }
    }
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
    if (!listed.isEmpty())
        emit dataChanged(createIndex(0, 0), createIndex(int(listed.size()) - 1, 0));
}

int ShelfItems::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(listed.size());
}

QVariant ShelfItems::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= listed.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return listed[index.row()].name;
    return {};
}

void ShelfItems::indexRows()
{
    rows.clear();
    rows.reserve(listed.size());
    for (int row = 0; row < listed.size(); ++row)
        rows.insert(listed[row].id, row);
}
