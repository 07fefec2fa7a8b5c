#pragma once

#include "Shelf.h"

#include <QList>
#include <QUuid>

#include <optional>

// The whole persistent state: the shelves and which one is current. A plain value that
// the store copies, changes and assigns back whole.
struct ShelfModel {
    static constexpr int shelfNameLimit = 60;
    static constexpr int userNameLimit = 200;
    static constexpr int textNameLimit = 60;

    // One default shelf and no current identifier.
    ShelfModel();

    QList<Shelf> shelves;
    std::optional<QUuid> currentID;

    int currentIndex() const;

    void ensureOne();
    QList<ShelfItem> add(const QList<ShelfItem>& items);
    bool contains(const ShelfItem& item, int shelfIndex) const;
    QUuid newShelf();
    void renameShelf(const QString& name);
    void deleteShelf(const QUuid& id);
    void edit(const QUuid& id, const std::optional<QString>& name, const std::optional<QString>& text);
    void remove(const QUuid& id);
    void move(const QUuid& id, bool toTop);
    QList<ShelfItem::Original> currentOriginals() const;
    bool relocate(const QUuid& id, const QString& path, const std::optional<QByteArray>& bookmark);
    // Takes the items of unpinned shelves on them longer than `hours` and returns them.
    QList<ShelfItem> expire(double olderThanHours, Date now);

    // The name a text item takes from its text: the first non-empty line, shortened.
    static QString nameForText(const QString& text);

    friend bool operator==(const ShelfModel&, const ShelfModel&) = default;
};
