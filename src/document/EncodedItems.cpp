/*
 * Caches encoded bytes by item id. Finding or inserting stamps an entry with the current write's
 * number, and ending the write removes entries with another stamp, then moves to the next number.
 */
#include "EncodedItems.h"

#include <bit>
#include <optional>

namespace {
bool sameBits(Date a, Date b)
{
    return std::bit_cast<quint64>(a.seconds()) == std::bit_cast<quint64>(b.seconds());
}

bool sameBits(const std::optional<Date>& a, const std::optional<Date>& b)
{
    return a.has_value() == b.has_value() && (!a || sameBits(*a, *b));
}
}

bool EncodedItems::isExactly(const ShelfItem& a, const ShelfItem& b)
{
    // The defaulted comparison covers every field, the dates' bits settle their zeros.
    if (!(a == b) || !sameBits(a.added, b.added))
        return false;
    return !a.original || sameBits(a.original->modified, b.original->modified);
}

const QByteArray* EncodedItems::find(const ShelfItem& item)
{
    const auto found = entries.find(item.id);
    if (found == entries.end() || !isExactly(found->item, item))
        return nullptr;
    markUsed(*found);
    // Points into the hash, so use it before the next insert or dropUnused.
    return &found->bytes;
}

void EncodedItems::insert(const ShelfItem& item, QByteArray bytes)
{
    Entry& entry = entries[item.id];
    entry.item = item;
    entry.bytes = std::move(bytes);
    markUsed(entry);
}

void EncodedItems::dropUnused()
{
    // When the write used as many entries as there are, the scan is skipped.
    if (used < entries.size())
        entries.removeIf([this](const auto& entry) { return entry.value().write != currentWrite; });
    ++currentWrite;
    used = 0;
}

void EncodedItems::markUsed(Entry& entry)
{
    // Counting an entry twice could hide an unused one from dropUnused.
    if (entry.write == currentWrite)
        return;
    entry.write = currentWrite;
    ++used;
}
