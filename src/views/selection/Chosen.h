#pragma once

#include "Shelf.h"

#include <QList>
#include <QSet>
#include <QUuid>

// The picked items of a shelf and which bulk actions have something to work on.
class Chosen {
public:
    // The items of `shelf` in their stored order whose ids `selection` holds; ids of items
    // no longer on the shelf are passed over.
    static QList<ShelfItem> items(const Shelf& shelf, const QSet<QUuid>& selection);
    // The picture files among `chosen`, in the same order.
    static QList<ShelfItem> pictures(const QList<ShelfItem>& chosen);

    static bool canZip(const QList<ShelfItem>& chosen);
    static bool canMakePdf(const QList<ShelfItem>& chosen);
    static bool canConvert(const QList<ShelfItem>& chosen);
};
