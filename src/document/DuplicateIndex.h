#pragma once

#include "ShelfItem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Answers "does the shelf already hold an equivalent item?" in constant time, so that
// adding thousands of items does not compare each with every other.
class DuplicateIndex {
public:
    explicit DuplicateIndex(const QList<ShelfItem>& items);

    bool contains(const ShelfItem& item) const;
    void insert(const ShelfItem& item);

    // Two originals describe the same source file (modification dates under a second apart).
    static bool sameOriginal(const ShelfItem::Original& a, const ShelfItem::Original& b);

private:
    static QString textKey(const ShelfItem& item);
    static QString originalKey(const ShelfItem::Original& original);

    QSet<QString> texts;
    QSet<QString> paths;
    QMultiHash<QString, ShelfItem::Original> originals;
};
