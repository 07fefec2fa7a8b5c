#pragma once

#include "ShelfItem.h"

#include <QList>
#include <QString>
#include <QUuid>

// One named shelf; index 0 of `items` is the top.
struct Shelf {
    // The default shelf: a new identifier, named "Shelf", empty, not pinned.
    Shelf();

    QUuid id;
    QString name;
    QList<ShelfItem> items;
    bool pinned = false;

    friend bool operator==(const Shelf&, const Shelf&) = default;
};
