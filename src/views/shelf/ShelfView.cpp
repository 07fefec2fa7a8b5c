/*
 * Shows the store's current shelf and turns what the user does into edits of the store or signals
 * to the host. Shelf edits copy the store's model, change the copy and hand it back; the store's
 * changed signal then leads to refresh(), which goes on through showItems(), showLayout() and
 * showSelection(). Search text, selection, selection mode and the result message belong to this
 * view, so their setters redraw directly. Drops pass through DropProviders to the intake.
 */
#include "ShelfView.h"

#include "AccentText.h"
#include "DragAllBar.h"
#include "DragOut.h"
#include "DropHighlight.h"
#include "DropProviders.h"
#include "EmptyState.h"
#include "Intake.h"
#include "ItemActions.h"
#include "ItemList.h"
#include "ItemMenu.h"
#include "ItemRow.h"
#include "OrderSetting.h"
#include "Pasteboard.h"
#include "SearchRow.h"
#include "ShelfHeader.h"
#include "ShelfItems.h"
#include "Store.h"
#include "TextStyle.h"
#include "ThumbCache.h"

#include <QDragEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

namespace {
constexpr int margin = 10;
constexpr int rowSpacing = 6;
constexpr int searchRowFrom = 5;

// Starts hidden; showLayout() decides when the line is seen.
QLabel* captionLine(QWidget* parent, const QString& name)
{
    auto* line = new QLabel(parent);
    line->setObjectName(name);
    line->setFont(TextStyle::caption(parent->font()));
    line->hide();
    return line;
}
}

ShelfView::ShelfView(Store& store, Intake& intake, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , intake(intake)
    , onClose(std::move(onClose))
{
    // The order matters: connectParts() needs the widgets from build(), and refresh() fills them.
    build();
    connectParts();
    refresh();
}

ShelfView::~ShelfView() = default;

void ShelfView::build()
{
    setAcceptDrops(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(margin, margin, margin, margin);
    column->setSpacing(rowSpacing);

    header = new ShelfHeader(bool(onClose), this);
    column->addWidget(header);
    confirmPlace = new QVBoxLayout;
    confirmPlace->setContentsMargins(0, 0, 0, 0);
    column->addLayout(confirmPlace);

    empty = new EmptyState(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    column->addWidget(empty, 1);

    searchRow = new SearchRow(this);
    column->addWidget(searchRow);
    selectionPlace = new QVBoxLayout;
    selectionPlace->setContentsMargins(0, 0, 0, 0);
    column->addLayout(selectionPlace);

    resultLine = captionLine(this, QStringLiteral("result"));
    AccentText::follow(resultLine, QPalette::WindowText);
    column->addWidget(resultLine);

    actions = new ItemActions(store, intake, this);
    items = new ShelfItems(this);
    rows = new ItemRow(store, ThumbCache::shared(), this);
    list = new ItemList(*items, this);
    list->setObjectName(QStringLiteral("list"));
    list->setItemDelegate(rows);
    column->addWidget(list, 1);

    noMatch = captionLine(this, QStringLiteral("noMatch"));
    noMatch->setAlignment(Qt::AlignCenter);
    column->addWidget(noMatch);

    dragAll = new DragAllBar(this);
    dragAll->setObjectName(QStringLiteral("dragAll"));
    column->addWidget(dragAll);

    // Made last, so it stacks above its siblings; it belongs to no layout, as it covers them
    // rather than taking a place in the column.
    highlight = new DropHighlight(this);
}

void ShelfView::connectParts()
{
    connect(&store, &Store::changed, this, &ShelfView::refresh);
    // The order affects the list alone, so the header and the drag-all count are left as they are.
    connect(&OrderSetting::shared(), &OrderSetting::changed, this, &ShelfView::showItems);
    connect(&ThumbCache::shared(), &ThumbCache::ready, items, &ShelfItems::redraw);

    connect(header, &ShelfHeader::shelfChosen, this, &ShelfView::choose);
    connect(header, &ShelfHeader::newShelfChosen, this, &ShelfView::newShelf);
    connect(header, &ShelfHeader::renameShelfChosen, this, &ShelfView::renameShelfRequested);
    connect(header, &ShelfHeader::deleteShelfChosen, this, [this] { emit deleteShelfRequested(store.shelf()); });
    connect(header, &ShelfHeader::addNoteClicked, this, &ShelfView::noteRequested);
    connect(header, &ShelfHeader::selectClicked, this, &ShelfView::toggleSelecting);
    connect(header, &ShelfHeader::pinClicked, this, &ShelfView::flipPin);
    connect(header, &ShelfHeader::clearClicked, this, [this] { emit clearRequested(int(store.shelf().items.size())); });
    connect(header, &ShelfHeader::hideClicked, this, [this] {
        if (onClose)
            onClose();
    });

    connect(searchRow, &SearchRow::searchChanged, this, &ShelfView::setSearch);
    connect(list, &ItemList::toggled, this, &ShelfView::toggle);
    connect(list, &ItemList::dragRequested, this, [this](const ShelfItem& item) { dragOut({ item }); });
    connect(list, &ItemList::menuRequested, this, &ShelfView::showMenu);
    // Takes every item of the shelf, including those the search hides, and not in the listed order
    // but in the stored one.
    connect(dragAll, &DragAllBar::dragRequested, this, [this] { dragOut(store.shelf().items); });
}

void ShelfView::refresh()
{
    const Shelf shelf = store.shelf();
    // On the first call shownShelf is null, so nothing is reset and no signal goes out. Later a
    // different id means another shelf became current, while edits to the same shelf keep the
    // search and the selection.
    if (shelf.id != shownShelf) {
        if (!shownShelf.isNull())
            resetForShelf();
        shownShelf = shelf.id;
    }
    header->show(store.model(), selectMode);
    dragAll->setCount(int(shelf.items.size()));
    showItems();
}

void ShelfView::showItems()
{
    const Shelf shelf = store.shelf();
    items->show(shelf.items, OrderSetting::shared().order().apply(shelf.items, searchText, itemKeys));
    showLayout(shelf);
}

// Sets each part's visibility afresh from the item count, the search and the message. With four
// items and no search the search row is hidden; a fifth item or a search text brings it up.
void ShelfView::showLayout(const Shelf& shelf)
{
    const bool hasItems = !shelf.items.isEmpty();
    empty->setVisible(!hasItems);
    // A search in force stays on screen, where it can be cleared, whatever the count.
    searchRow->setVisible((hasItems && shelf.items.size() >= searchRowFrom) || !searchText.isEmpty());
    showSelection();
    resultLine->setText(message);
    resultLine->setVisible(hasItems && !message.isEmpty());
    list->setVisible(hasItems);
    noMatch->setText(tr("Nothing matches \"%1\".").arg(searchText));
    // Counts the filtered rows, so showItems() must fill the list before it calls showLayout().
    noMatch->setVisible(hasItems && items->rowCount() == 0);
    dragAll->setVisible(hasItems);
}

void ShelfView::showSelection()
{
    rows->setSelecting(selectMode);
    rows->setSelection(picked);
    list->setSelecting(selectMode);
    // The bar is null until a host sets one.
    if (selectionBar)
        selectionBar->setVisible(selectMode && !store.shelf().items.isEmpty());
}

void ShelfView::resetForShelf()
{
    // Ids picked on the old shelf mean nothing on the new one. Selection mode itself stays as it
    // was.
    picked.clear();
    setSearch(QString());
    showSelection();
    emit selectionChanged();
    emit currentShelfChanged();
}

QList<ShelfItem> ShelfView::listed() const
{
    return items->items();
}

void ShelfView::setSearch(const QString& text)
{
    // Ends the round trip with the search field. A text set from here reaches the field, whose
    // textChanged calls this method again; searchText is assigned before that, so the second call
    // finds it equal and returns.
    if (text == searchText)
        return;
    searchText = text;
    searchRow->setSearch(text);
    showItems();
}

void ShelfView::setSelection(const QSet<QUuid>& selection)
{
    picked = selection;
    showSelection();
    emit selectionChanged();
}

void ShelfView::toggleSelecting()
{
    selectMode = !selectMode;
    picked.clear();
    // The mode is not part of the store, so no changed signal would update the header.
    header->show(store.model(), selectMode);
    showSelection();
    emit selectionChanged();
}

void ShelfView::toggle(const QUuid& id)
{
    // remove() returns false when the id was not picked, and then it is added.
    if (!picked.remove(id))
        picked.insert(id);
    showSelection();
    emit selectionChanged();
}

void ShelfView::setResult(const QString& result)
{
    message = result;
    // The items are unchanged, so the layout is redone without sorting and filtering again.
    showLayout(store.shelf());
}

void ShelfView::setConfirmBar(QWidget* bar)
{
    confirmPlace->addWidget(bar);
}

void ShelfView::setSelectionBar(QWidget* bar)
{
    // Deleted later, so a bar can be replaced from within one of its own signals. The new bar must
    // be a different widget from the present one.
    if (selectionBar)
        selectionBar->deleteLater();
    selectionBar = bar;
    selectionPlace->addWidget(bar);
    showSelection();
}

void ShelfView::choose(const QUuid& shelfId)
{
    ShelfModel model = store.model();
    model.currentID = shelfId;
    store.setModel(model);
}

void ShelfView::newShelf()
{
    ShelfModel model = store.model();
    model.newShelf();
    store.setModel(model);
}

void ShelfView::flipPin()
{
    ShelfModel model = store.model();
    // Comes before the index is used, so that there is a shelf to refer to.
    model.ensureOne();
    Shelf& shelf = model.shelves[model.currentIndex()];
    shelf.pinned = !shelf.pinned;
    store.setModel(model);
}

void ShelfView::dragOut(const QList<ShelfItem>& dragged)
{
    DragOut::start(this, dragged, store);
}

void ShelfView::showMenu(const ShelfItem& item, const QPoint& at)
{
    const std::optional<QString> path = store.url(item);
    ItemMenu::Calls calls;
    // popup() returns before anything is chosen, so the calls run after this method has ended.
    // They capture the view and no locals, and listed() gives the list as it is at the moment of
    // choosing.
    calls.preview = [this](const QString& file) { emit previewRequested(file, listed()); };
    calls.rename = [this](const ShelfItem& renamed) { emit renameRequested(renamed); };
    QMenu* menu = ItemMenu::make(item, path, store, *actions, Pasteboard::shared(), calls, this);
    menu->popup(at);
}

void ShelfView::dragEnterEvent(QDragEnterEvent* event)
{
    // Data that yields nothing to take is refused here, and Qt then sends this view no moves or
    // drop for it.
    if (DropProviders::from(*event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // Always a copy: if a move were reported, the source might remove its originals.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    highlight->setTargeted(true);
}

void ShelfView::dragMoveEvent(QDragMoveEvent* event)
{
    // The content was checked on entering, so moves only repeat the answer.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ShelfView::dragLeaveEvent(QDragLeaveEvent*)
{
    highlight->setTargeted(false);
}

void ShelfView::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the outline is put out here, whether or not
    // the intake accepts.
    highlight->setTargeted(false);
    if (!intake.accept(DropProviders::from(*event->mimeData()))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
