/*
 * Turns lists of items, or typed text, into calls on the store and the clipboard. It holds no
 * state: a new note goes through a changed copy of the model, while paths come from `Store::url`.
 */
#include "StoreActions.h"

#include "Pasteboard.h"
#include "ShelfModel.h"
#include "Store.h"

void StoreActions::addNote(Store& store, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    ShelfItem note;
    note.id = QUuid::createUuid();
    note.kind = ItemKind::Text;
    note.name = ShelfModel::nameForText(trimmed);
    note.text = trimmed;
    note.added = Date::now();
    // The note is added to a local copy, so the store sees the change only through `setModel`.
    ShelfModel model = store.model();
    model.add({ note });
    store.setModel(model);
}

void StoreActions::copyAll(Store& store, Pasteboard& pasteboard, const QList<ShelfItem>& items)
{
    QStringList lines;
    // Only files have a fallback path; items of other kinds contribute their `text`.
    for (const ShelfItem& item : items)
        lines.append(item.kind == ItemKind::File ? store.url(item).value_or(item.path) : item.text);
    pasteboard.clearContents();
    pasteboard.setString(lines.join(u'\n'));
}

void StoreActions::removeMany(Store& store, const QList<ShelfItem>& items)
{
    for (const ShelfItem& item : items)
        store.remove(item);
}

QStringList StoreActions::urls(Store& store, const QList<ShelfItem>& items)
{
    QStringList found;
    for (const ShelfItem& item : items)
        if (const std::optional<QString> path = store.url(item))
            found.append(*path);
    return found;
}
