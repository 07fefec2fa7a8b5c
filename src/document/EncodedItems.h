#pragma once

#include "ShelfItem.h"

#include <QByteArray>
#include <QHash>
#include <QUuid>

// Each item's bytes as the data file last held them, so that a save encodes again only
// the items that changed. An entry serves only the item it was made from, field for
// field; entries that a write does not use are dropped when it ends.
class EncodedItems {
public:
    // The bytes `item` was encoded to, or null when it differs from the item they came from.
    const QByteArray* find(const ShelfItem& item);
    void insert(const ShelfItem& item, QByteArray bytes);
    // Ends a write: drops every entry it neither found nor inserted.
    void dropUnused();

    qsizetype size() const { return entries.size(); }

private:
    struct Entry {
        ShelfItem item;
        QByteArray bytes;
        quint64 write = 0;
    };

    // Equal items can still differ in how they are written: 0.0 and -0.0 compare equal.
    static bool isExactly(const ShelfItem& a, const ShelfItem& b);
    void markUsed(Entry& entry);

    QHash<QUuid, Entry> entries;
    quint64 currentWrite = 1;
    qsizetype used = 0;
};
