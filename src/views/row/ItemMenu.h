#pragma once

#include "ShelfItem.h"

#include <QList>
#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;
class ItemActions;
class Pasteboard;
class Store;

// The context menu of one row: what can be done with the item, each entry shown only when
// it applies to the item.
class ItemMenu {
    Q_DECLARE_TR_FUNCTIONS(ItemMenu)

public:
    struct Calls {
        // Shows the file in the preview.
        std::function<void(const QString& path)> preview;
        // Renames a file item on the shelf, or edits the text of a text or link item.
        std::function<void(const ShelfItem& item)> rename;
    };

    // `path` is where the item's file was found; nothing for text, links and missing files.
    static QMenu* make(const ShelfItem& item, const std::optional<QString>& path, Store& store, ItemActions& actions,
        Pasteboard& pasteboard, const Calls& calls, QWidget* parent);
};
