#pragma once

#include "Date.h"
#include "ItemKind.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

// One item on a shelf: a file, a piece of text or a link.
struct ShelfItem {
    // The identity of the file a kept copy was made from.
    struct Original {
        QString name;
        std::optional<qint64> size;
        std::optional<Date> modified;

        friend bool operator==(const Original&, const Original&) = default;
    };

    QUuid id;
    ItemKind kind = ItemKind::Text;
    QString name;
    std::optional<QByteArray> bookmark;
    QString path;
    QString text;
    Date added;
    std::optional<Original> original;

    // A file item whose path ends in one of the picture extensions.
    bool isImage() const;

    friend bool operator==(const ShelfItem&, const ShelfItem&) = default;
};
