/*
 * Builds one pinned shelf of file and text items from nothing but the variant number, so separate
 * processes get equal models to compare. Both variants share their ids and differ in names, texts
 * and item order.
 */
#include "SaveKillDocument.h"

namespace {
// A version 5 UUID is a hash of namespace and name, so the same name gives the same id in every
// process; random ids would make the two sides disagree.
QUuid fixedId(const QString& name)
{
    static const QUuid space = QUuid::fromString(QLatin1String("6F1C2A34-8B9D-4E0F-A1B2-C3D4E5F60718"));
    return QUuid::createUuidV5(space, name);
}
}

ShelfModel SaveKillDocument::make(int variant)
{
    Shelf shelf;
    shelf.id = fixedId(QStringLiteral("shelf"));
    shelf.name = QStringLiteral("Variant %1").arg(variant);
    shelf.pinned = true;
    for (int n = 0; n < itemCount; ++n) {
        ShelfItem item;
        item.id = fixedId(QString::number(n));
        item.kind = n % 2 ? ItemKind::Text : ItemKind::File;
        item.name = QStringLiteral("item %1 of variant %2").arg(n).arg(variant);
        if (item.kind == ItemKind::File) {
            item.path = QStringLiteral("/home/user/Documents/item %1.pdf").arg(n);
            // Pads the bookmark to 100 bytes.
            item.bookmark = item.path.toUtf8().leftJustified(100, '.');
        } else {
            item.text = QStringLiteral("Text of item %1, variant %2.\n").arg(n).arg(variant).repeated(4);
        }
        item.added = Date(780000000.5 + n);
        // The variants list the items in opposite orders, so no mix of the two reads as either.
        if (variant == 0)
            shelf.items.append(item);
        else
            shelf.items.prepend(item);
    }
    ShelfModel model;
    model.shelves = { shelf };
    model.currentID = shelf.id;
    return model;
}
