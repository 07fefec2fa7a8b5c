#pragma once

#include "ShelfItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The items a shelf view lists, in their displayed order: the shelf's own list, shared,
// and the positions in it to list. A new order is merged in by its unchanged head and tail,
// so the view keeps its place when an item comes or goes.
class ShelfItems : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Lists the items of `shelf` at `positions`, in that order.
    void show(const QList<ShelfItem>& shelf, const QList<qsizetype>& positions);
    QList<ShelfItem> items() const;
    const ShelfItem& item(int row) const { return shelf[positions[row]]; }
    // The row of the item, or -1.
    int rowOf(const QUuid& id) const;
    // Tells the view to draw the item again (its picture or file changed).
    void redraw(const QUuid& id);
    void redrawAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void indexRows();

    QList<ShelfItem> shelf;
    QList<qsizetype> positions;
    QHash<QUuid, int> rows;
};
