/*
 * Opens the text dialogs of a shelf view and writes their result to the store. Each starter
 * supplies the words, the first text and a save function, which open() runs only when the dialog
 * is accepted. Opening does not block.
 */
#include "ShelfDialogs.h"

#include "Store.h"
#include "StoreActions.h"

ShelfDialogs::ShelfDialogs(Store& store, QWidget* view)
    : QObject(view)
    , store(store)
    , view(view)
{
}

void ShelfDialogs::startRename(const ShelfItem& item)
{
    const QString text = item.kind == ItemKind::File ? item.name : item.text;
    // The item is captured by value, because the dialog is still open after this call returns.
    open(TextDialog::renameItem(item), text, [this, item](const QString& typed) { edit(item, typed); });
}

void ShelfDialogs::addNote()
{
    open(TextDialog::addNote(), QString(), [this](const QString& typed) { StoreActions::addNote(store, typed); });
}

void ShelfDialogs::renameShelf()
{
    open(TextDialog::renameShelf(), store.shelf().name, [this](const QString& typed) { nameShelf(typed); });
}

void ShelfDialogs::open(const TextDialog::Words& words, const QString& text, std::function<void(const QString&)> save)
{
    // One conversation at a time: a new one replaces the one still open.
    if (dialog)
        dialog->reject();
    dialog = new TextDialog(words, text, view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `dialog` may point to a later dialog or to none, so the save function reads from the one it
    // belongs to.
    TextDialog* opened = dialog;
    connect(opened, &QDialog::accepted, this, [opened, save = std::move(save)] { save(opened->text()); });
    opened->open();
}

void ShelfDialogs::edit(const ShelfItem& item, const QString& text)
{
    // The model is taken when the user accepts, so changes made while the dialog was open are
    // kept.
    ShelfModel model = store.model();
    if (item.kind == ItemKind::File)
        model.edit(item.id, text, std::nullopt);
    else
        model.edit(item.id, std::nullopt, text);
    store.setModel(model);
}

void ShelfDialogs::nameShelf(const QString& name)
{
    ShelfModel model = store.model();
    model.renameShelf(name);
    store.setModel(model);
}
