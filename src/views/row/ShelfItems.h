#pragma once

#include "ShelfItem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

// The items a shelf view lists, in their displayed order. A new list is merged in by its
// unchanged head and tail, so the view keeps its place when an item comes or goes.
class ShelfItems : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void show(const QList<ShelfItem>& items);
    const QList<ShelfItem>& items() const { return listed; }
    const ShelfItem& item(int row) const { return listed[row]; }
    // The row of the item, or -1.
    int rowOf(const QUuid& id) const;
    // Tells the view to draw the item again (its picture or file changed).
    void redraw(const QUuid& id);
    void redrawAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void indexRows();

    QList<ShelfItem> listed;
    QHash<QUuid, int> rows;
};
