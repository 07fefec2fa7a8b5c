/*
 * Changes the shelves and their items in memory, finding them by identifier. Adding, renaming and
 * moving act on the current shelf, which is looked up anew each time, while editing, removing,
 * relocating and expiring go through the shelves at large. The list of shelves may be empty, so
 * methods that index the current shelf first create one or return early.
 */
#include "ShelfModel.h"

#include "DuplicateIndex.h"
#include "PathText.h"
#include "TextRules.h"

ShelfModel::ShelfModel()
    : shelves { Shelf() }
{
}

int ShelfModel::currentIndex() const
{
    if (!currentID)
        return 0;
    for (int i = 0; i < shelves.size(); ++i)
        if (shelves[i].id == *currentID)
            return i;
    // An unset or outdated identifier means the first shelf. An empty list gives 0 too, which is
    // then no valid index.
    return 0;
}

void ShelfModel::ensureOne()
{
    if (shelves.isEmpty())
        shelves.append(Shelf());
}

QList<ShelfItem> ShelfModel::add(const QList<ShelfItem>& items)
{
    ensureOne();
    QList<ShelfItem>& shelfItems = shelves[currentIndex()].items;
    // One flag for each new item, by its position in `items`: whether the shelf already holds an
    // equivalent.
    const QList<bool> held = DuplicateIndex(items).heldIn(shelfItems);
    // Of items equivalent to each other, the last one is kept.
    DuplicateIndex kept;
    QList<ShelfItem> fresh;
    // Walking backwards lets the last of several equivalents win, and prepending restores the
    // given order: of A, B, A2 with A and A2 equivalent, B, A2 remain.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (held[i] || kept.contains(items[i]))
            continue;
        kept.insert(items[i]);
        fresh.prepend(items[i]);
    }
    // New items go on top, ahead of those already there.
    shelfItems = fresh + shelfItems;
    return fresh;
}

bool ShelfModel::contains(const ShelfItem& item, int shelfIndex) const
{
    if (shelfIndex < 0 || shelfIndex >= shelves.size())
        return false;
    return DuplicateIndex({ item }).heldIn(shelves[shelfIndex].items).first();
}

QUuid ShelfModel::newShelf()
{
    Shelf shelf;
    // Counted before the append, so the second shelf is "Shelf 2". Names may repeat after a
    // deletion; the identifier tells shelves apart.
    shelf.name = QStringLiteral("Shelf %1").arg(shelves.size() + 1);
    shelves.append(shelf);
    currentID = shelf.id;
    return shelf.id;
}

void ShelfModel::renameShelf(const QString& name)
{
    // A blank name leaves the old one in place.
    const QString trimmed = TextRules::trimSpacesAndTabs(name);
    if (trimmed.isEmpty())
        return;
    ensureOne();
    shelves[currentIndex()].name = TextRules::prefix(trimmed, shelfNameLimit);
}

void ShelfModel::deleteShelf(const QUuid& id)
{
    shelves.removeIf([&](const Shelf& shelf) { return shelf.id == id; });
    // Deleting the last shelf leaves a new default one, so first() below has something to return.
    ensureOne();
    // The current shelf stays current if it survived; otherwise the first one takes over.
    for (const Shelf& shelf : shelves)
        if (currentID && shelf.id == *currentID)
            return;
    currentID = shelves.first().id;
}

void ShelfModel::edit(const QUuid& id, const std::optional<QString>& name, const std::optional<QString>& text)
{
    for (Shelf& shelf : shelves) {
        for (ShelfItem& item : shelf.items) {
            if (item.id != id)
                continue;
            // Trimming serves only the test for a blank name; the name is stored with its outer
            // spaces, up to the limit.
            if (name && !TextRules::trimSpacesAndTabs(*name).isEmpty())
                item.name = TextRules::prefix(*name, userNameLimit);
            // A file item has no text to edit, so text given for it is ignored.
            if (text && item.kind != ItemKind::File) {
                item.text = *text;
                // Any name passed in, even a blank one that was ignored above, keeps the name from
                // being derived from the text.
                if (!name)
                    item.name = nameForText(*text);
            }
        }
    }
}

void ShelfModel::remove(const QUuid& id)
{
    for (Shelf& shelf : shelves)
        shelf.items.removeIf([&](const ShelfItem& item) { return item.id == id; });
}

void ShelfModel::move(const QUuid& id, bool toTop)
{
    // The only caller asks for the top; the flag is kept for the readable call site.
    Q_UNUSED(toTop);
    if (shelves.isEmpty())
        return;
    // Only the current shelf is searched; an item on another shelf stays where it is.
    QList<ShelfItem>& items = shelves[currentIndex()].items;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].id == id) {
            items.move(i, 0);
            return;
        }
    }
}

QList<ShelfItem::Original> ShelfModel::currentOriginals() const
{
    QList<ShelfItem::Original> originals;
    if (shelves.isEmpty())
        return originals;
    // Items without an original are left out, so positions in the result do not match those on the
    // shelf.
    for (const ShelfItem& item : shelves[currentIndex()].items)
        if (item.original)
            originals.append(*item.original);
    return originals;
}

bool ShelfModel::relocate(const QUuid& id, const QString& path, const std::optional<QByteArray>& bookmark)
{
    bool changed = false;
    for (Shelf& shelf : shelves) {
        for (ShelfItem& item : shelf.items) {
            // Text and link items have no file to follow, even if the identifier matches.
            if (item.id != id || item.kind != ItemKind::File)
                continue;
            ShelfItem moved = item;
            moved.path = path;
            moved.name = PathText::lastComponent(path);
            // Without a new bookmark the old one is kept.
            if (bookmark)
                moved.bookmark = bookmark;
            // Compared as a whole, so relocating to the place already recorded reports no change.
            if (moved != item) {
                item = moved;
                changed = true;
            }
        }
    }
    return changed;
}

QList<ShelfItem> ShelfModel::expire(double olderThanHours, Date now)
{
    QList<ShelfItem> expired;
    // Written as a negation so that NaN, like zero and negative hours, expires nothing.
    if (!(olderThanHours > 0))
        return expired;
    const double limit = olderThanHours * 3600;
    for (Shelf& shelf : shelves) {
        if (shelf.pinned)
            continue;
        shelf.items.removeIf([&](const ShelfItem& item) {
            // Strictly more than the limit: with 24 hours it is 86400 seconds, and an item exactly
            // that old stays. An item dated after `now` has a negative age and stays too.
            if (now.seconds() - item.added.seconds() > limit) {
                expired.append(item);
                return true;
            }
            return false;
        });
    }
    return expired;
}

QString ShelfModel::nameForText(const QString& text)
{
    // Split at line feeds only; a CR LF pair is one character and not a line feed.
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        // In "a\r\nb" the feed follows a CR, so the line runs on to the end; in "\n\nabc" both
        // feeds end empty lines and "abc" is taken.
        while (end < text.size() && !(text[end] == u'\n' && (end == 0 || text[end - 1] != u'\r')))
            ++end;
        if (end > start)
            return TextRules::prefix(text.mid(start, end - start), textNameLimit);
        start = end + 1;
    }
    // Reached when every line is empty, as for an empty text or one of line feeds alone.
    return TextRules::prefix(text, textNameLimit);
}
