/*
 * Finds equivalent items through hashed canonical keys. Items other than files match by kind and
 * text, files by path or by the original they came from. Inserting numbers the items, and one
 * shared lookup reports the numbers of the matches to both queries.
 */
#include "DuplicateIndex.h"

#include "TextRules.h"

#include <cmath>

DuplicateIndex::DuplicateIndex(const QList<ShelfItem>& items)
{
    for (const ShelfItem& item : items)
        insert(item);
}

template<typename Found>
void DuplicateIndex::forEachMatch(const ShelfItem& item, Found found) const
{
    // Keys cost a pass over the text; none are made for a kind the index has none of.
    if (item.kind != ItemKind::File) {
        if (texts.isEmpty())
            return;
        for (auto [it, end] = texts.equal_range(textKey(item)); it != end; ++it)
            found(*it);
        return;
    }
    // Each indexed file has a path entry, so no paths means no originals either.
    if (paths.isEmpty())
        return;
    for (auto [it, end] = paths.equal_range(TextRules::canonical(item.path)); it != end; ++it)
        found(*it);
    // A file matching by path and by original is reported twice, which is harmless to callers that
    // only set a flag.
    if (!item.original)
        return;
    // The key leaves out the date, as a tolerance cannot be hashed; each candidate is checked
    // here.
    for (auto [it, end] = originals.equal_range(originalKey(*item.original)); it != end; ++it)
        if (sameOriginal(it->first, *item.original))
            found(it->second);
}

bool DuplicateIndex::contains(const ShelfItem& item) const
{
    bool found = false;
    forEachMatch(item, [&](qsizetype) { found = true; });
    return found;
}

void DuplicateIndex::insert(const ShelfItem& item)
{
    // Counts items of both sorts, so a number is also the index into the result of heldIn.
    const qsizetype at = count++;
    if (item.kind != ItemKind::File) {
        texts.insert(textKey(item), at);
        return;
    }
    paths.insert(TextRules::canonical(item.path), at);
    if (item.original)
        originals.insert(originalKey(*item.original), { *item.original, at });
}

QList<bool> DuplicateIndex::heldIn(const QList<ShelfItem>& items) const
{
    QList<bool> held(count, false);
    for (const ShelfItem& item : items)
        forEachMatch(item, [&](qsizetype at) { held[at] = true; });
    return held;
}

bool DuplicateIndex::sameOriginal(const ShelfItem::Original& a, const ShelfItem::Original& b)
{
    if (!TextRules::same(a.name, b.name) || a.size != b.size)
        return false;
    if (a.modified.has_value() != b.modified.has_value())
        return false;
    // Dates of 10.9 and 11.1 match, 10.0 and 11.0 do not; two missing dates match.
    return !a.modified || std::fabs(a.modified->seconds() - b.modified->seconds()) < 1.0;
}

DuplicateIndex::TextKey DuplicateIndex::textKey(const ShelfItem& item)
{
    return { int(item.kind), TextRules::canonical(item.text) };
}

DuplicateIndex::OriginalKey DuplicateIndex::originalKey(const ShelfItem::Original& original)
{
    return { TextRules::canonical(original.name), original.size.value_or(-1) };
}
