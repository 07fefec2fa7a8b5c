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

    // The items filtered by `search` and ordered by this case; the input is left alone.
    QList<ShelfItem> apply(const QList<ShelfItem>& items, const QString& search) const;
    // The same, with the keys kept from earlier calls on the same shelf in `keys`.
    QList<ShelfItem> apply(const QList<ShelfItem>& items, const QString& search, ItemKeys& keys) const;

    friend constexpr bool operator==(SortOrder, SortOrder) = default;

private:
    Case value;
};
