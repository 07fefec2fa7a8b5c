#include "SortOrder.h"

#include "PathText.h"
#include "TextRules.h"

#include <QCollator>
#include <QCoreApplication>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <numeric>

namespace {
QString searchable(const QString& text)
{
    return TextRules::canonical(TextRules::lowercased(text));
}

bool matches(const ShelfItem& item, const QString& query)
{
    return searchable(item.name).contains(query) || searchable(item.text).contains(query)
        || searchable(PathText::lastComponent(item.path)).contains(query);
}

// Sorts through keys made once per item, keeping equal items in their stored order.
template <typename MakeKey, typename Less>
QList<ShelfItem> stableSorted(const QList<ShelfItem>& items, MakeKey makeKey, Less less)
{
    using Key = decltype(makeKey(items.first()));
    std::vector<Key> keys;
    keys.reserve(items.size());
    for (const ShelfItem& item : items)
        keys.push_back(makeKey(item));
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return less(keys[a], keys[b]); });
    QList<ShelfItem> sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(items[i]);
    return sorted;
}

// The C and POSIX locales (Debian's default when none is set) have no collation of their
// own, and the collator then compares code points; the root order, which English uses,
// serves instead.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}

QList<ShelfItem> sortedByName(const QList<ShelfItem>& items)
{
    QCollator collator(collationLocale());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return stableSorted(
        items, [&](const ShelfItem& item) { return collator.sortKey(item.name); },
        [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
}

struct KindKey {
    QString kind;
    QString extension;
    QString name;
};

QList<ShelfItem> sortedByKind(const QList<ShelfItem>& items)
{
    const auto makeKey = [](const ShelfItem& item) {
        return KindKey { textValue(item.kind), TextRules::canonical(PathText::extension(item.path).toLower()),
            TextRules::canonical(item.name) };
    };
    const auto less = [](const KindKey& x, const KindKey& y) {
        if (x.kind != y.kind)
            return x.kind < y.kind;
        if (x.extension != y.extension)
            return x.extension < y.extension;
        return x.name < y.name;
    };
    return stableSorted(items, makeKey, less);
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
    const QString query = searchable(TextRules::trimSpacesAndTabs(search));
    QList<ShelfItem> kept;
    if (query.isEmpty()) {
        kept = items;
    } else {
        for (const ShelfItem& item : items)
            if (matches(item, query))
                kept.append(item);
    }
    switch (value) {
    case Oldest:
        std::reverse(kept.begin(), kept.end());
        return kept;
    case Name:
        return sortedByName(kept);
    case Kind:
        return sortedByKind(kept);
    case Newest:
        break;
    }
    return kept;
}
