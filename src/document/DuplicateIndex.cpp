#include "DuplicateIndex.h"

#include "TextRules.h"

#include <cmath>

DuplicateIndex::DuplicateIndex(const QList<ShelfItem>& items)
{
    for (const ShelfItem& item : items)
        insert(item);
}

bool DuplicateIndex::contains(const ShelfItem& item) const
{
    if (item.kind != ItemKind::File)
        return texts.contains(textKey(item));
    if (paths.contains(TextRules::canonical(item.path)))
        return true;
    if (!item.original)
        return false;
    const auto candidates = originals.equal_range(originalKey(*item.original));
    for (auto it = candidates.first; it != candidates.second; ++it)
        if (sameOriginal(*it, *item.original))
            return true;
    return false;
}

void DuplicateIndex::insert(const ShelfItem& item)
{
    if (item.kind != ItemKind::File) {
        texts.insert(textKey(item));
        return;
    }
    paths.insert(TextRules::canonical(item.path));
    if (item.original)
        originals.insert(originalKey(*item.original), *item.original);
}

bool DuplicateIndex::sameOriginal(const ShelfItem::Original& a, const ShelfItem::Original& b)
{
    if (!TextRules::same(a.name, b.name) || a.size != b.size)
        return false;
    if (a.modified.has_value() != b.modified.has_value())
        return false;
    return !a.modified || std::fabs(a.modified->seconds() - b.modified->seconds()) < 1.0;
}

QString DuplicateIndex::textKey(const ShelfItem& item)
{
    return textValue(item.kind) + u':' + TextRules::canonical(item.text);
}

QString DuplicateIndex::originalKey(const ShelfItem::Original& original)
{
    return TextRules::canonical(original.name) + u'\0' + (original.size ? QString::number(*original.size) : QString());
}
