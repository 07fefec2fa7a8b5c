#pragma once

#include "ShelfItem.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>
#include <unordered_map>

// What searching and ordering compare of each item, made once and kept beside the shelf it
// serves: the forms of its texts that a search looks in, and its sort keys. An entry is made
// again when its item's texts or kind change, and dropped once a pass over the whole shelf
// no longer meets its item. References stay valid until `dropUnmet`.
class ItemKeys {
public:
    // The kind order: by kind, then extension, then name, each composed.
    struct KindKey {
        QString kind;
        QString extension;
        QString name;

        friend bool operator<(const KindKey& a, const KindKey& b);
    };

    // Lowercased and composed, as search queries are.
    struct Searchable {
        QString name;
        QString text;
        QString file;
    };

    // Starts a pass; keys made under another collation locale are dropped.
    void begin(const QLocale& collation);
    const Searchable& searchable(const ShelfItem& item);
    // The name in the collation order (numbers by value, case ignored).
    const QCollatorSortKey& collated(const ShelfItem& item);
    const KindKey& byKind(const ShelfItem& item);
    // Ends a pass that met every item of the shelf: drops the entries it did not meet.
    void dropUnmet();

private:
    struct Entry {
        QString name;
        QString text;
        QString path;
        ItemKind kind = ItemKind::Text;
        quint64 pass = 0;
        // Each made on first use.
        std::optional<Searchable> searchable;
        std::optional<QCollatorSortKey> collated;
        std::optional<KindKey> byKind;
    };

    struct Hash {
        size_t operator()(const QUuid& id) const { return qHash(id); }
    };

    static bool isFor(const Entry& entry, const ShelfItem& item);
    Entry& entryFor(const ShelfItem& item);

    std::unordered_map<QUuid, Entry, Hash> entries;
    std::optional<QCollator> collator;
    quint64 pass = 0;
    size_t met = 0;
};
