/*
 * Keeps derived keys between passes so that searching and sorting need not rebuild them. Call
 * begin first: it ties list positions to entries held by id and discards leftovers. Search texts
 * are then made per entry on first request, while the first request for a rank orders the whole
 * set and later ones just read it.
 */
#include "ItemKeys.h"

#include "PathText.h"
#include "TextRules.h"

#include <algorithm>

namespace {
QString searchableText(const QString& text)
{
    return TextRules::canonical(TextRules::lowercased(text));
}

// Texts shared with the item compare by their address; others by their content.
bool same(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
}

void ItemKeys::begin(const QList<ShelfItem>& items, const QLocale& collation)
{
    ++pass;
    // Sort keys compare only within one collator setup, so a new locale starts over. The positions
    // point into the entries and must go with them.
    if (!collator || collator->locale() != collation) {
        positions.clear();
        entries.clear();
        collator.emplace(collation);
        collator->setNumericMode(true);
        collator->setCaseSensitivity(Qt::CaseInsensitive);
    }
    // Pointers from the last pass stay valid because unordered_map does not move its elements; an
    // unchanged item at the same position skips the lookup by id.
    positions.resize(size_t(items.size()), nullptr);
    size_t met = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        Entry*& entry = positions[size_t(i)];
        if (!entry || entry->id != items[i].id || !isFor(*entry, items[i]))
            entry = &entryFor(items[i]);
        if (entry->pass != pass) {
            entry->pass = pass;
            ++met;
        }
    }
    // Ranks survive the removal: 0, 1, 2 without the middle one is 0, 2, still in order.
    if (met < entries.size())
        std::erase_if(entries, [this](const auto& entry) { return entry.second.pass != pass; });
}

const ItemKeys::Searchable& ItemKeys::searchable(qsizetype position)
{
    Entry& entry = *positions[size_t(position)];
    if (!entry.searchable)
        entry.searchable = Searchable { searchableText(entry.name), searchableText(entry.text),
            searchableText(PathText::lastComponent(entry.path)) };
    return *entry.searchable;
}

qsizetype ItemKeys::nameRank(qsizetype position)
{
    if (!namesRanked)
        rankNames();
    return positions[size_t(position)]->nameRank;
}

qsizetype ItemKeys::kindRank(qsizetype position)
{
    if (!kindsRanked)
        rankKinds();
    return positions[size_t(position)]->kindRank;
}

void ItemKeys::rankNames()
{
    rank(
        [this](Entry& entry) -> const QCollatorSortKey& {
            if (!entry.collated)
                entry.collated = collator->sortKey(entry.name);
            return *entry.collated;
        },
        [](Entry& entry, qsizetype rank) { entry.nameRank = rank; });
    namesRanked = true;
}

void ItemKeys::rankKinds()
{
    rank(
        [](Entry& entry) -> const KindKey& {
            // The extension is lowercased, so TXT ranks with txt, while the name keeps its case.
            if (!entry.byKind)
                entry.byKind = KindKey { textValue(entry.kind), TextRules::canonical(PathText::extension(entry.path).toLower()),
                    TextRules::canonical(entry.name) };
            return *entry.byKind;
        },
        [](Entry& entry, qsizetype rank) { entry.kindRank = rank; });
    kindsRanked = true;
}

template <typename MakeKey, typename SetRank>
void ItemKeys::rank(MakeKey makeKey, SetRank setRank)
{
    std::vector<Entry*> sorted;
    sorted.reserve(entries.size());
    for (auto& [id, entry] : entries)
        sorted.push_back(&entry);
    for (Entry* entry : sorted)
        makeKey(*entry);
    std::sort(sorted.begin(), sorted.end(), [&](Entry* a, Entry* b) { return makeKey(*a) < makeKey(*b); });
    qsizetype rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The rank grows only on a strictly greater key: a, a, b get 0, 0, 1.
        if (i > 0 && makeKey(*sorted[i - 1]) < makeKey(*sorted[i]))
            ++rank;
        setRank(*sorted[i], rank);
    }
}

bool ItemKeys::isFor(const Entry& entry, const ShelfItem& item)
{
    return entry.kind == item.kind && same(entry.name, item.name) && same(entry.text, item.text) && same(entry.path, item.path);
}

ItemKeys::Entry& ItemKeys::entryFor(const ShelfItem& item)
{
    Entry& entry = entries[item.id];
    // Pass 0 marks an entry just created; without this test a Text item with empty texts would
    // match the blank entry and leave its id null.
    if (entry.pass == 0 || !isFor(entry, item)) {
        entry = Entry();
        entry.id = item.id;
        entry.name = item.name;
        entry.text = item.text;
        entry.path = item.path;
        entry.kind = item.kind;
        // Ranks are relative, so one changed entry can shift the others.
        namesRanked = false;
        kindsRanked = false;
    }
    return entry;
}
