#include "ItemKeys.h"

#include "PathText.h"
#include "TextRules.h"

#include <tuple>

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

bool operator<(const ItemKeys::KindKey& a, const ItemKeys::KindKey& b)
{
    return std::tie(a.kind, a.extension, a.name) < std::tie(b.kind, b.extension, b.name);
}

void ItemKeys::begin(const QLocale& collation)
{
    ++pass;
    met = 0;
    if (collator && collator->locale() == collation)
        return;
    entries.clear();
    collator.emplace(collation);
    collator->setNumericMode(true);
    collator->setCaseSensitivity(Qt::CaseInsensitive);
}

const ItemKeys::Searchable& ItemKeys::searchable(const ShelfItem& item)
{
    Entry& entry = entryFor(item);
    if (!entry.searchable)
        entry.searchable = Searchable { searchableText(item.name), searchableText(item.text),
            searchableText(PathText::lastComponent(item.path)) };
    return *entry.searchable;
}

const QCollatorSortKey& ItemKeys::collated(const ShelfItem& item)
{
    Entry& entry = entryFor(item);
    if (!entry.collated)
        entry.collated = collator->sortKey(item.name);
    return *entry.collated;
}

const ItemKeys::KindKey& ItemKeys::byKind(const ShelfItem& item)
{
    Entry& entry = entryFor(item);
    if (!entry.byKind)
        entry.byKind = KindKey { textValue(item.kind), TextRules::canonical(PathText::extension(item.path).toLower()),
            TextRules::canonical(item.name) };
    return *entry.byKind;
}

void ItemKeys::dropUnmet()
{
    if (met < entries.size())
        std::erase_if(entries, [this](const auto& entry) { return entry.second.pass != pass; });
}

bool ItemKeys::isFor(const Entry& entry, const ShelfItem& item)
{
    return entry.kind == item.kind && same(entry.name, item.name) && same(entry.text, item.text) && same(entry.path, item.path);
}

ItemKeys::Entry& ItemKeys::entryFor(const ShelfItem& item)
{
    Entry& entry = entries[item.id];
    if (entry.pass == 0 || !isFor(entry, item)) {
        entry = Entry();
        entry.name = item.name;
        entry.text = item.text;
        entry.path = item.path;
        entry.kind = item.kind;
    }
    if (entry.pass != pass) {
        entry.pass = pass;
        ++met;
    }
    return entry;
}
