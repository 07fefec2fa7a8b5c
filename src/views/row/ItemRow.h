#pragma once

#include "ShelfItem.h"
#include "Symbols.h"

#include <QSet>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

class Store;
class ThumbCache;

// Draws one item of the shelf as a row: a thumbnail or symbol in a 34-point box, the name,
// and a subtitle that tells what the item is. In selection mode a mark in front shows
// whether the item is picked.
class ItemRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int box = 34;
    static constexpr int inset = 6;
    static constexpr int spacing = 8;
    // Between two rows of the list.
    static constexpr int gap = 5;

    ItemRow(Store& store, ThumbCache& thumbs, QObject* parent = nullptr);

    void setSelecting(bool selecting);
    void setSelection(const QSet<QUuid>& selection);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the item's file is now; nothing for text and links and for files not found.
    std::optional<QString> locate(const ShelfItem& item) const;
    // The line under the name; `path` is where the item's file was found. A kept picture's
    // pixel size shows once its thumbnail was made.
    QString subtitle(const ShelfItem& item, const std::optional<QString>& path) const;
    // The pixel size in front of a kept picture's size and type, "1920×1080, ", or nothing.
    QString dims(const ShelfItem& item) const;
    // The name of the folder holding the file.
    static QString folderName(const QString& path);

private:
    void paintMark(QPainter* painter, const QRectF& area, bool selected, const QPalette& palette) const;
    void paintThumb(QPainter* painter, const QRectF& area, const ShelfItem& item, const std::optional<QString>& path,
        const QPalette& palette) const;
    void paintPreview(QPainter* painter, const QRectF& area, const QImage& preview, bool picture, const QPalette& palette) const;
    void paintSymbol(QPainter* painter, const QRectF& area, Symbols::Name symbol, const QPalette& palette) const;
    void paintTexts(QPainter* painter, const QRectF& area, const ShelfItem& item, const std::optional<QString>& path,
        const QStyleOptionViewItem& option) const;

    Store& store;
    ThumbCache& thumbs;
    bool selecting = false;
    QSet<QUuid> selection;
};
