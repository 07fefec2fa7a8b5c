#pragma once

#include "ItemKeys.h"
#include "Shelf.h"
#include "ShelfItem.h"

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;
class DragAllBar;
class DropHighlight;
class EmptyState;
class Intake;
class ItemActions;
class ItemList;
class ItemRow;
class SearchRow;
class ShelfHeader;
class ShelfItems;
class Store;

// The current shelf: its header, the search row, the list of items, the empty state and
// the drag-all bar; the whole view takes drops. Each host makes its own view on the one
// store, so what one view changes the other shows at once.
//
// The conversations (confirmations, dialogs, the preview) and the selection bar are not
// part of this view: it asks for them through its signals and gives them their places.
class ShelfView : public QWidget {
    Q_OBJECT

public:
    // `onClose` hides the host; without it the view has no hide button.
    ShelfView(Store& store, Intake& intake, std::function<void()> onClose = {}, QWidget* parent = nullptr);
    ~ShelfView() override;

    bool selecting() const { return selectMode; }
    const QSet<QUuid>& selection() const { return picked; }
    void setSelection(const QSet<QUuid>& selection);
    const QString& search() const { return searchText; }
    // The items as listed: the current shelf's in the chosen order, filtered by the search.
    QList<ShelfItem> listed() const;

    // The one-line message of a bulk action; shown while not empty and the shelf has items.
    const QString& result() const { return message; }
    void setResult(const QString& result);
    // Makes ZIP archives, PDF documents and converted pictures of items for this view.
    ItemActions& itemActions() const { return *actions; }
    // Puts the confirmation bar under the header; it shows and hides itself.
    void setConfirmBar(QWidget* bar);
    // Puts the selection bar above the list; shown in selection mode while the shelf has items.
    void setSelectionBar(QWidget* bar);

signals:
    void noteRequested();
    void clearRequested(int count);
    void renameShelfRequested();
    void deleteShelfRequested(const Shelf& shelf);
    void renameRequested(const ShelfItem& item);
    void previewRequested(const QString& path, const QList<ShelfItem>& listed);
    void selectionChanged();
    // Another shelf became current; the selection and the search were emptied.
    void currentShelfChanged();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void build();
    void connectParts();
    void refresh();
    void showItems();
    void showLayout(const Shelf& shelf);
    void resetForShelf();
    void setSearch(const QString& text);
    void toggleSelecting();
    void toggle(const QUuid& id);
    void choose(const QUuid& shelfId);
    void newShelf();
    void flipPin();
    void dragOut(const QList<ShelfItem>& items);
    void showMenu(const ShelfItem& item, const QPoint& at);
    void showSelection();

    Store& store;
    Intake& intake;
    std::function<void()> onClose;

    ShelfHeader* header;
    QVBoxLayout* confirmPlace;
    EmptyState* empty;
    SearchRow* searchRow;
    QVBoxLayout* selectionPlace;
    QWidget* selectionBar = nullptr;
    QLabel* resultLine;
    ItemActions* actions;
    ShelfItems* items;
    // The shown items' search and sort keys, kept from one showing to the next.
    ItemKeys itemKeys;
    ItemRow* rows;
    ItemList* list;
    QLabel* noMatch;
    DragAllBar* dragAll;
    DropHighlight* highlight;

    QUuid shownShelf;
    QString searchText;
    bool selectMode = false;
    QSet<QUuid> picked;
    QString message;
};
