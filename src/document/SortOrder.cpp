/*
 * Finds the items that match a search and returns their positions in the chosen order. Filtering
 * comes first and keeps the stored order, which counts as newest first; the other cases then
 * reverse those positions or sort them by ranks taken from the item keys. Ties keep their stored
 * order. Each case also has a fixed text for storage and a translated title for display.
 */
#include "SortOrder.h"

#include "PathText.h"
#include "TextRules.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringMatcher>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {
QString searchable(const QString& text)
{
    // Composing after lowercasing lets an accented letter typed as two characters match the single
    // one.
    return TextRules::canonical(TextRules::lowercased(text));
}

bool matches(const ItemKeys::Searchable& item, const QStringMatcher& query)
{
    // The query must lie whole within one of the three texts; it is not matched across them.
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

// Sorts the positions by rank, keeping equal items in their stored order. Ranks run from
// 0 to at most the number of items, so they are counted rather than compared.
template <typename Rank>
void sortByRank(QList<qsizetype>& order, Rank rank)
{
    // Each rank is asked for once and kept, as it is needed for counting and again for placing.
    std::vector<qsizetype> ranks;
    ranks.reserve(size_t(order.size()));
    for (const qsizetype position : order)
        ranks.push_back(rank(position));
    const qsizetype top = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end());
    // One slot more because ranks start at 0, and another because counts are stored one place
    // further up. A negative rank would index outside.
    std::vector<qsizetype> next(size_t(top) + 2, 0);
    for (const qsizetype value : ranks)
        ++next[size_t(value) + 1];
    // Turns counts into the first free slot of each rank: ranks 1, 0, 1 give the counts 0, 1, 2
    // and the sums 0, 1, 3, so rank 0 starts at slot 0 and rank 1 at slot 1.
    std::partial_sum(next.begin(), next.end(), next.begin());
    QList<qsizetype> sorted(order.size());
    // Going in input order and advancing the slot after each use keeps ties stable; the three
    // positions of that example land in slots 1, 0 and 2.
    for (qsizetype i = 0; i < order.size(); ++i)
        sorted[next[size_t(ranks[size_t(i)])]++] = order[i];
    order = std::move(sorted);
}
}

QList<SortOrder> SortOrder::all()
{
    return { Newest, Oldest, Name, Kind };
}

SortOrder SortOrder::fromText(const QString& text)
{
    // Compares with what text() writes, so a case listed in all() reads back without a second
    // table.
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

// Follows the language of the user interface, so only text() is fit for storing.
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

QList<qsizetype> SortOrder::apply(const QList<ShelfItem>& items, const QString& search) const
{
    // These keys last for this one call; a caller that lists the same shelf repeatedly gains from
    // passing its own.
    ItemKeys keys;
    return apply(items, search, keys);
}

QList<qsizetype> SortOrder::apply(const QList<ShelfItem>& items, const QString& search, ItemKeys& keys) const
{
    // Prepared once for all items. A search of spaces and tabs alone counts as no search.
    const QString query = searchable(TextRules::trimSpacesAndTabs(search));
    QList<qsizetype> order;
    order.reserve(items.size());
    // Without a search, newest first is the stored order itself, so no keys have to be prepared.
    if (query.isEmpty() && value == Newest) {
        for (qsizetype i = 0; i < items.size(); ++i)
            order.append(i);
        return order;
    }
    // Comes before any key is asked for, so that the keys belong to these items and this locale.
    keys.begin(items, collationLocale());
    const QStringMatcher matcher(query);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (query.isEmpty() || matches(keys.searchable(i), matcher))
            order.append(i);
    switch (value) {
    case Oldest:
        // Goes by position and not by date: an item moved to the top counts as the newest.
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
    return order;
}
