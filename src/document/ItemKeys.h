#pragma once

#include "ShelfItem.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

// What searching and ordering compare of a shelf's items, made once and kept beside the
// shelf: the forms of each item's texts that a search looks in, and each item's rank in the
// name and kind orders. An item's entry is made again when its texts or kind change; ranks
// are made again when an entry is, and entries of items no longer on the shelf are dropped.
class ItemKeys {
public:
    // Lowercased and composed, as search queries are.
    struct Searchable {
        QString name;
        QString text;
        QString file;
    };

    // Starts a pass over `items`, whose keys the calls below then give by position.
    // Keys made under another collation locale are dropped.
    void begin(const QList<ShelfItem>& items, const QLocale& collation);
    const Searchable& searchable(qsizetype position);
    // Equal ranks are equal in the order: the name by collation (numbers by value, case
    // ignored); the kind, then the extension, then the name, each composed.
    qsizetype nameRank(qsizetype position);
    qsizetype kindRank(qsizetype position);

private:
    struct KindKey {
        QString kind;
        QString extension;
        QString name;

        friend bool operator<(const KindKey& a, const KindKey& b)
        {
            return std::tie(a.kind, a.extension, a.name) < std::tie(b.kind, b.extension, b.name);
        }
    };

    struct Entry {
        QUuid id;
        QString name;
        QString text;
        QString path;
        ItemKind kind = ItemKind::Text;
        quint64 pass = 0;
        std::optional<Searchable> searchable;
        std::optional<QCollatorSortKey> collated;
        std::optional<KindKey> byKind;
        qsizetype nameRank = 0;
        qsizetype kindRank = 0;
    };

    struct Hash {
        size_t operator()(const QUuid& id) const { return qHash(id); }
    };

    static bool isFor(const Entry& entry, const ShelfItem& item);
    Entry& entryFor(const ShelfItem& item);
    void rankNames();
    void rankKinds();
    // Gives each entry of the pass its place in the order of `key`, equal keys one place.
    template <typename MakeKey, typename SetRank>
    void rank(MakeKey makeKey, SetRank setRank);

    std::unordered_map<QUuid, Entry, Hash> entries;
    // The pass's entries by position, kept for the next pass over the same list.
    std::vector<Entry*> positions;
    std::optional<QCollator> collator;
    quint64 pass = 0;
    bool namesRanked = false;
    bool kindsRanked = false;
};
