#pragma once

#include "ItemKeys.h"
#include "ShelfItem.h"

#include <QList>
#include <QString>

// The orders the shelf view lists items in, stored by their text values.
class SortOrder {
public:
    enum Case { Newest, Oldest, Name, Kind };

    constexpr SortOrder(Case value = Newest) : value(value) {}

    static QList<SortOrder> all();
    // Any stored text that is not one of the four reads as newest.
    static SortOrder fromText(const QString& text);
    QString text() const;
    QString title() const;
    constexpr Case kind() const { return value; }

    // The positions in `items` of those `search` finds, in this case's order: positions
    // rather than copies, since a shelf's items are many and each holds several texts.
    QList<qsizetype> apply(const QList<ShelfItem>& items, const QString& search) const;
    // The same, with the keys kept from earlier calls on the same shelf in `keys`.
    QList<qsizetype> apply(const QList<ShelfItem>& items, const QString& search, ItemKeys& keys) const;

    friend constexpr bool operator==(SortOrder, SortOrder) = default;

private:
    Case value;
};
