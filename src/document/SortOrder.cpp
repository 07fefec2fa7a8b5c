#include "SortOrder.h"

#include "PathText.h"
#include "TextRules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringMatcher>

#include <algorithm>
#include <utility>
#include <vector>

namespace {
QString searchable(const QString& text)
{
    return TextRules::canonical(TextRules::lowercased(text));
}

bool matches(const ItemKeys::Searchable& item, const QStringMatcher& query)
{
    return query.indexIn(item.name) >= 0 || query.indexIn(item.text) >= 0 || query.indexIn(item.file) >= 0;
}

// The C and POSIX locales (Debian's default when none is set) have no collation of their
// own, and the collator then compares code points; the root order, which English uses,
// serves instead.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

// Sorts the positions by rank, keeping equal items in their stored order.
template <typename Rank>
void sortByRank(std::vector<qsizetype>& order, Rank rank)
{
    std::vector<std::pair<qsizetype, qsizetype>> ranked;
    ranked.reserve(order.size());
    for (qsizetype i : order)
        ranked.emplace_back(rank(i), i);
    std::sort(ranked.begin(), ranked.end());
    for (size_t i = 0; i < ranked.size(); ++i)
        order[i] = ranked[i].second;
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
    keys.begin(items, collationLocale());
    const QStringMatcher matcher(query);
    std::vector<qsizetype> order;
    order.reserve(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (query.isEmpty() || matches(keys.searchable(i), matcher))
            order.push_back(i);
    switch (value) {
    case Oldest:
        std::reverse(order.begin(), order.end());
        break;
    case Name:
        sortByRank(order, [&](qsizetype i) { return keys.nameRank(i); });
        break;
    case Kind:
        sortByRank(order, [&](qsizetype i) { return keys.kindRank(i); });
        break;
    case Newest:
        break;
    }
    QList<ShelfItem> result;
    result.reserve(qsizetype(order.size()));
    for (qsizetype i : order)
        result.append(items[i]);
    return result;
}
