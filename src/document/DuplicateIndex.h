#pragma once

#include "ShelfItem.h"

#include <QHash>
#include <QList>
#include <QString>

#include <utility>

// Answers "does the shelf already hold an equivalent item?" in constant time, so that
// adding thousands of items does not compare each with every other. Indexing the few items
// being added rather than a long shelf, and passing over the shelf once, costs far less.
class DuplicateIndex {
public:
    DuplicateIndex() = default;
    explicit DuplicateIndex(const QList<ShelfItem>& items);

    bool contains(const ShelfItem& item) const;
    void insert(const ShelfItem& item);
    // For each indexed item in the order inserted, whether `items` hold an equivalent one.
    QList<bool> heldIn(const QList<ShelfItem>& items) const;

    // Two originals describe the same source file (modification dates under a second apart).
    static bool sameOriginal(const ShelfItem::Original& a, const ShelfItem::Original& b);

private:
    // The kind and the canonical text; the canonical name and the size (-1 for none).
    using TextKey = std::pair<int, QString>;
    using OriginalKey = std::pair<QString, qint64>;

    // The positions of the indexed items equivalent to `item`, calling `found` with each.
    template<typename Found>
    void forEachMatch(const ShelfItem& item, Found found) const;
    static TextKey textKey(const ShelfItem& item);
    static OriginalKey originalKey(const ShelfItem::Original& original);

    qsizetype count = 0;
    QMultiHash<TextKey, qsizetype> texts;
    QMultiHash<QString, qsizetype> paths;
    QMultiHash<OriginalKey, std::pair<ShelfItem::Original, qsizetype>> originals;
};
