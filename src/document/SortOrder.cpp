#include "SortOrder.h"

#include "PathText.h"
#include "TextRules.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <type_traits>
#include <vector>

namespace {
QString searchable(const QString& text)
{
    return TextRules::canonical(TextRules::lowercased(text));
}

bool matches(const ItemKeys::Searchable& item, const QString& query)
{
    return item.name.contains(query) || item.text.contains(query) || item.file.contains(query);
}

// The C and POSIX locales (Debian's default when none is set) have no collation of their
// own, and the collator then compares code points; the root order, which English uses,
// serves instead.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

// Sorts the positions by each item's key, keeping equal items in their stored order.
template <typename MakeKey>
void stableSort(std::vector<qsizetype>& order, const QList<ShelfItem>& items, MakeKey makeKey)
{
    using Key = std::remove_cvref_t<decltype(makeKey(items.first()))>;
    std::vector<const Key*> keys(size_t(items.size()), nullptr);
    for (qsizetype i : order)
        keys[size_t(i)] = &makeKey(items[i]);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return *keys[size_t(a)] < *keys[size_t(b)]; });
}
}

QList<SortOrder> SortOrder::all()
{
    return { Newest, Oldest, Name, Kind };
}

SortOrder SortOrder::fromText(const QString& text)
{
    for (SortOrder order : all())
        if (order.text() == text)
            return order;
    return Newest;
}

QString SortOrder::text() const
{
    switch (value) {
    case Oldest:
        return QStringLiteral("oldest");
    case Name:
        return QStringLiteral("name");
    case Kind:
        return QStringLiteral("kind");
    case Newest:
        break;
    }
    return QStringLiteral("newest");
}

QString SortOrder::title() const
{
    switch (value) {
    case Oldest:
        return QCoreApplication::translate("SortOrder", "Oldest first");
    case Name:
        return QCoreApplication::translate("SortOrder", "By name");
    case Kind:
        return QCoreApplication::translate("SortOrder", "By kind");
    case Newest:
        break;
    }
    return QCoreApplication::translate("SortOrder", "Newest first");
}

QList<ShelfItem> SortOrder::apply(const QList<ShelfItem>& items, const QString& search) const
{
    ItemKeys keys;
    return apply(items, search, keys);
}

QList<ShelfItem> SortOrder::apply(const QList<ShelfItem>& items, const QString& search, ItemKeys& keys) const
{
    const QString query = searchable(TextRules::trimSpacesAndTabs(search));
    if (query.isEmpty() && value == Newest)
        return items;
    keys.begin(collationLocale());
    std::vector<qsizetype> order;
    order.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (query.isEmpty() || matches(keys.searchable(items[i]), query))
            order.push_back(i);
    switch (value) {
    case Oldest:
        std::reverse(order.begin(), order.end());
        break;
    case Name:
        stableSort(order, items, [&](const ShelfItem& item) -> const QCollatorSortKey& { return keys.collated(item); });
        break;
    case Kind:
        stableSort(order, items, [&](const ShelfItem& item) -> const ItemKeys::KindKey& { return keys.byKind(item); });
        break;
    case Newest:
        break;
    }
    if (!query.isEmpty() || value == Name || value == Kind)
        keys.dropUnmet();
    QList<ShelfItem> result;
    result.reserve(qsizetype(order.size()));
    for (qsizetype i : order)
        result.append(items[i]);
    return result;
}
