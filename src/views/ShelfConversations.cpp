/*
 * Creates the helpers around a shelf view and wires them together with signals. The view's
 * requests go to the confirmation, the dialogs and the preview; the selection bar's clicks go to
 * the bulk actions, and their messages come back to the view as its result line. The selection
 * itself lives in the view and the items in the store, so chosen() combines the two afresh each
 * time and no copy is kept here.
 */
#include "ShelfConversations.h"

#include "Chosen.h"
#include "ConfirmBar.h"
#include "Confirmation.h"
#include "Pasteboard.h"
#include "Preview.h"
#include "ResultMessage.h"
#include "SelectionActions.h"
#include "SelectionBar.h"
#include "ShelfDialogs.h"
#include "ShelfView.h"
#include "Store.h"

// The bulk actions are given the message object, so `message` has to stay declared before `bulk`
// in the class.
ShelfConversations::ShelfConversations(ShelfView& view, Store& store)
    : QObject(&view)
    , view(view)
    , store(store)
    , asking(new Confirmation(store, this))
    , bar(new SelectionBar(&view))
    , message(new ResultMessage(this))
    , bulk(new SelectionActions(store, view.itemActions(), *message, Pasteboard::shared(), this))
    , talking(new ShelfDialogs(store, &view))
    , previewing(new Preview(store, &view))
{
    connectConfirmation();
    connectSelection();
    connectDialogs();
}

void ShelfConversations::connectConfirmation()
{
    view.setConfirmBar(new ConfirmBar(*asking, &view));
    // The view supplies only a count, which is wrapped into a question here.
    connect(&view, &ShelfView::clearRequested, asking, [this](int count) { asking->ask(Ask::clear(count)); });
    connect(&view, &ShelfView::deleteShelfRequested, asking, &Confirmation::askToDelete);
    // A question left open is dropped when the view turns to another shelf.
    connect(&view, &ShelfView::currentShelfChanged, asking, &Confirmation::cancel);
}

void ShelfConversations::connectSelection()
{
    view.setSelectionBar(bar);
    connect(&view, &ShelfView::selectionChanged, this, &ShelfConversations::showChoice);
    // The bar shows counts of the shelf's items as well, so it follows changes of the store and
    // not just of the selection.
    connect(&store, &Store::changed, this, &ShelfConversations::showChoice);
    connect(message, &ResultMessage::changed, &view, &ShelfView::setResult);
    connect(bulk, &SelectionActions::busyChanged, bar, &SelectionBar::setBusy);

    connect(bar, &SelectionBar::allClicked, this, &ShelfConversations::pickAll);
    connect(bar, &SelectionBar::noneClicked, this, [this] { view.setSelection({}); });
    // The items are looked up at the click, so the action gets the selection as it is then.
    connect(bar, &SelectionBar::zipClicked, this, [this] { bulk->zip(chosen()); });
    connect(bar, &SelectionBar::pdfClicked, this, [this] { bulk->pdf(chosen()); });
    connect(bar, &SelectionBar::convertClicked, this, [this](const SelectionBar::Conversion& conversion) { bulk->convert(chosen(), conversion); });
    connect(bar, &SelectionBar::copyClicked, this, [this] { bulk->copy(chosen()); });
    connect(bar, &SelectionBar::removeClicked, this, &ShelfConversations::remove);
    // Nothing has been signalled yet, so the bar is filled once by hand.
    showChoice();
}

void ShelfConversations::connectDialogs()
{
    connect(&view, &ShelfView::noteRequested, talking, &ShelfDialogs::addNote);
    connect(&view, &ShelfView::renameRequested, talking, &ShelfDialogs::startRename);
    connect(&view, &ShelfView::renameShelfRequested, talking, &ShelfDialogs::renameShelf);
    connect(&view, &ShelfView::previewRequested, previewing, &Preview::quickLook);
}

QList<ShelfItem> ShelfConversations::chosen() const
{
    return Chosen::items(store.shelf(), view.selection());
}

void ShelfConversations::showChoice()
{
    // The number of selected ids is passed beside the items found for them.
    bar->setChoice(chosen(), int(view.selection().size()), int(store.shelf().items.size()));
}

void ShelfConversations::pickAll()
{
    QSet<QUuid> all;
    for (const ShelfItem& item : store.shelf().items)
        all.insert(item.id);
    // Set in one go after the loop, rather than item by item.
    view.setSelection(all);
}

void ShelfConversations::remove()
{
    // Has to come before the selection is emptied, because chosen() reads it.
    bulk->remove(chosen());
    view.setSelection({});
}
