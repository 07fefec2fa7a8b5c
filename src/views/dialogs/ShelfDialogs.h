#pragma once

#include "ShelfItem.h"
#include "TextDialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

class Store;

// The dialogs of a shelf view: renaming an item on the shelf or editing its text, adding a
// text note, and renaming the current shelf. Each opens over the view and changes the
// store only through its first button; "Cancel" or closing it changes nothing.
class ShelfDialogs : public QObject {
    Q_OBJECT

public:
    ShelfDialogs(Store& store, QWidget* view);

    // A file item's name as shown on the shelf; a text or link item's text.
    void startRename(const ShelfItem& item);
    // Opens empty; "Add" hands the text as typed to the store.
    void addNote();
    void renameShelf();

    // The dialog open now, if any.
    TextDialog* current() const { return dialog; }

private:
    void open(const TextDialog::Words& words, const QString& text, std::function<void(const QString&)> save);
    void edit(const ShelfItem& item, const QString& text);
    void nameShelf(const QString& name);

    Store& store;
    QWidget* view;
    QPointer<TextDialog> dialog;
};
