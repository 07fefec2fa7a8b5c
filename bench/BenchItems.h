#pragma once

#include "Bookmarks.h"
#include "ShelfModel.h"

#include <QFileInfo>
#include <QUuid>

// Items as the intake makes them, for the benchmarks that work on real files.
struct BenchItems {
    // A file item with its bookmark, which finding a moved file relies on.
    static ShelfItem file(const QString& path)
    {
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::File;
        item.name = QFileInfo(path).fileName();
        item.path = path;
        item.bookmark = Bookmarks::make(path);
        return item;
    }
};
