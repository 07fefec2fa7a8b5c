/*
 * Filters a shelf down to its picked items and tests whether at least one of them suits a bulk
 * action.
 */
#include "Chosen.h"

#include "Actions.h"

#include <algorithm>

QList<ShelfItem> Chosen::items(const Shelf& shelf, const QSet<QUuid>& selection)
{
    // Walking the shelf instead of the set gives the shelf's order, as a QSet has none.
    QList<ShelfItem> chosen;
    for (const ShelfItem& item : shelf.items)
        if (selection.contains(item.id))
            chosen.append(item);
    return chosen;
}

QList<ShelfItem> Chosen::pictures(const QList<ShelfItem>& chosen)
{
    QList<ShelfItem> pictures;
    for (const ShelfItem& item : chosen)
        if (item.isImage())
            pictures.append(item);
    return pictures;
}

bool Chosen::canZip(const QList<ShelfItem>& chosen)
{
    // One file is enough, even among texts and links; an empty choice gives false.
    return std::any_of(chosen.cbegin(), chosen.cend(), [](const ShelfItem& item) { return item.kind == ItemKind::File; });
}

bool Chosen::canMakePdf(const QList<ShelfItem>& chosen)
{
    return std::ranges::any_of(chosen, &Actions::canBePages);
}

bool Chosen::canConvert(const QList<ShelfItem>& chosen)
{
    return std::ranges::any_of(chosen, &ShelfItem::isImage);
}
