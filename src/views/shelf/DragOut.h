#pragma once

#include "ShelfItem.h"

#include <QIcon>
#include <QList>
#include <QUrl>

#include <memory>
#include <optional>

class QMimeData;
class QPixmap;
class QWidget;
class Store;

// Hands items to other programs by dragging: files as URLs, links as browsers' links, links
// and texts as plain text, each with a small picture. The drop target gets copies; the items stay on the shelf.
class DragOut {
public:
    // What one item puts on the drag.
    struct Writer {
        std::optional<QUrl> url;
        std::optional<QString> text;
        bool file = false;
        QIcon image;
    };

    static constexpr int pictureSide = 32;
    static constexpr int fan = 3;
    // Further items still go with the drag; their pictures would only make it huge.
    static constexpr int picturesShown = 10;

    // The writers of the items that can be dragged, in the items' order; files that cannot
    // be found are left out.
    static QList<Writer> writers(const QList<ShelfItem>& items, Store& store, const QColor& symbolColor);
    static std::unique_ptr<QMimeData> mimeData(const QList<Writer>& writers);
    // One picture with the items' pictures fanned out to the right and downwards, the first
    // on top, centred on the pointer.
    static QPixmap picture(const QList<Writer>& writers, qreal scale);
    // Runs the drag from `source`; false when none of the items could be dragged.
    static bool start(QWidget* source, const QList<ShelfItem>& items, Store& store);
};
