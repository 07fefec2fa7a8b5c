#pragma once

#include "ShelfItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class Pasteboard;
class Store;

// The store's small operations behind the shelf view's bulk actions and dialogs: a typed
// note, copying the text and paths of items, removing several items, and where the files of
// items are now. Main thread only.
class StoreActions {
public:
    // Puts the text, trimmed, on top of the current shelf as a text item, even when it reads
    // as a web address; blank text, or a text the shelf already holds, adds nothing.
    static void addNote(Store& store, const QString& text);
    // One line per item, in order: the text of a text or link, the path of a file where it
    // is now (or as stored when it cannot be found); the lines joined with line feeds
    // replace the clipboard's contents as plain text.
    static void copyAll(Store& store, Pasteboard& pasteboard, const QList<ShelfItem>& items);
    // Removes each item in turn, each saved away on its own.
    static void removeMany(Store& store, const QList<ShelfItem>& items);
    // Where the files of `items` are now, in order; items without a file found are left out.
    static QStringList urls(Store& store, const QList<ShelfItem>& items);
};
