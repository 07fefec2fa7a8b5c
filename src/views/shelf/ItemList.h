#pragma once

#include "DragGesture.h"
#include "ShelfItem.h"

#include <QListView>

class ShelfItems;

// The scrolling list of rows. A press that moves more than three points drags its row out;
// a right-click or Control-click opens the row's menu; in selection mode a click picks.
class ItemList : public QListView {
    Q_OBJECT

public:
    explicit ItemList(ShelfItems& items, QWidget* parent = nullptr);

    void setSelecting(bool selecting);

signals:
    void dragRequested(const ShelfItem& item);
    void menuRequested(const ShelfItem& item, const QPoint& globalPosition);
    void toggled(const QUuid& id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<ShelfItem> itemAt(const QPoint& position) const;

    ShelfItems& items;
    DragGesture gesture;
    std::optional<ShelfItem> pressed;
    bool selecting = false;
};
