/*
 * Paints one row of the shelf: a tinted background, a selection mark while selecting, a thumbnail
 * or symbol, and two lines of text. `paint` looks up the item's path once and hands it to the
 * parts, which show a missing file differently when there is none. Each part takes its width off
 * the left of `content`, so their order in the code is their order on screen. The picture and the
 * pixel size in the subtitle both come from the thumbnail cache, which fills after the first
 * paint.
 */
#include "ItemRow.h"

#include "Accent.h"
#include "Desktop.h"
#include "FileInfo.h"
#include "ItemsFolder.h"
#include "PathText.h"
#include "ShelfItems.h"
#include "Store.h"
#include "TextRules.h"
#include "TextStyle.h"
#include "ThumbCache.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double rowRadius = 8;
constexpr double pictureRadius = 5;
constexpr int symbolSize = 20;
constexpr int markSize = 18;

// Replaces the colour's own alpha instead of multiplying it.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(alpha);
    return color;
}

QColor secondaryText(const QPalette& palette)
{
    return withAlpha(palette.color(QPalette::Text), 0.62);
}
}

ItemRow::ItemRow(Store& store, ThumbCache& thumbs, QObject* parent)
    : QStyledItemDelegate(parent)
    , store(store)
    , thumbs(thumbs)
{
}

// Only stores the value, as `setSelection` does; the view has to repaint before it shows.
void ItemRow::setSelecting(bool value)
{
    selecting = value;
}

void ItemRow::setSelection(const QSet<QUuid>& value)
{
    selection = value;
}

// The gap between rows is part of each row's height, and `paint` leaves it blank at the bottom.
QSize ItemRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return { option.rect.width(), inset + box + inset + gap };
}

void ItemRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* items = qobject_cast<const ShelfItems*>(index.model());
    // The cast gives null for any other model, a proxy included, and the row then stays blank.
    if (!items || index.row() >= items->rowCount())
        return;
    const ShelfItem& item = items->item(index.row());
    const std::optional<QString> path = locate(item);
    const bool selected = selection.contains(item.id);
    const QPalette& palette = option.palette;

    // The view uses one painter for many rows, so its pen, brush, font and hints are put back at
    // the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row = QRectF(option.rect).adjusted(0, 0, 0, -gap);
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    painter->setPen(Qt::NoPen);
    // Selection wins over hovering: a selected row under the pointer stays at 0.25.
    painter->setBrush(withAlpha(Accent::fill(palette), selected ? 0.25 : hovered ? 0.14 : 0.08));
    painter->drawRoundedRect(row, rowRadius, rowRadius);

    QRectF content = row.adjusted(inset, inset, -inset, -inset);
    if (selecting) {
        paintMark(painter, QRectF(content.left(), content.center().y() - markSize / 2.0, markSize, markSize), selected, palette);
        content.setLeft(content.left() + markSize + spacing);
    }
    paintThumb(painter, QRectF(content.left(), content.top(), box, box), item, path, palette);
    content.setLeft(content.left() + box + spacing);
    paintTexts(painter, content, item, path, option);
    painter->restore();
}

void ItemRow::paintMark(QPainter* painter, const QRectF& area, bool selected, const QPalette& palette) const
{
    // Half of the 1.5 outline falls outside the circle; the margin of 1 keeps it within the area.
    const QRectF circle = area.adjusted(1, 1, -1, -1);
    if (!selected) {
        painter->setPen(QPen(Accent::ink(palette), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(circle);
        return;
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(Accent::fill(palette));
    painter->drawEllipse(circle);
    QPainterPath check;
    // The tick is laid out in fractions of the circle. With a mark of 18 the circle is 16 wide,
    // and the tick runs from (4.5, 8.3) down to (7.0, 10.9) and up to (11.7, 5.6).
    check.moveTo(circle.left() + circle.width() * 0.28, circle.top() + circle.height() * 0.52);
    check.lineTo(circle.left() + circle.width() * 0.44, circle.top() + circle.height() * 0.68);
    check.lineTo(circle.left() + circle.width() * 0.73, circle.top() + circle.height() * 0.35);
    painter->setPen(QPen(palette.color(QPalette::HighlightedText), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(check);
}

void ItemRow::paintThumb(QPainter* painter, const QRectF& area, const ShelfItem& item, const std::optional<QString>& path,
    const QPalette& palette) const
{
    switch (item.kind) {
    case ItemKind::Text:
        paintSymbol(painter, area, Symbols::Text, palette);
        return;
    case ItemKind::Link:
        paintSymbol(painter, area, Symbols::Link, palette);
        return;
    case ItemKind::File:
        break;
    }
    // Checked after the kinds, since texts and links have no path and are not missing.
    if (!path) {
        paintSymbol(painter, area, Symbols::Missing, palette);
        return;
    }
    // No entry means the thumbnail has yet to be made, so it is asked for and the file's icon
    // stands in. An entry with a null image keeps the icon without asking again.
    const std::optional<ThumbCache::Thumbnail> made = thumbs.cached(item.id);
    if (!made)
        thumbs.make(item.id, *path, box, painter->device()->devicePixelRatioF(), item.isImage());
    if (made && !made->image.isNull()) {
        paintPreview(painter, area, made->image, item.isImage(), palette);
        return;
    }
    Desktop::icon(*path).paint(painter, area.toAlignedRect());
}

void ItemRow::paintPreview(QPainter* painter, const QRectF& area, const QImage& preview, bool picture, const QPalette& palette) const
{
    const QSizeF size = preview.deviceIndependentSize();
    // In a box of 40, a picture of 200 by 100 becomes 80 by 40, and 20 are cut off at either side.
    if (picture) {
        // Fills the box, the overflow cut off.
        const QSizeF covering = size.scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(0, 0), covering);
        target.moveCenter(area.center());
        QPainterPath clip;
        clip.addRoundedRect(area, pictureRadius, pictureRadius);
        painter->save();
        // Intersecting keeps the clip the view has already set; the inner save and restore end the
        // rounded one before the texts are drawn.
        painter->setClipPath(clip, Qt::IntersectClip);
        painter->drawImage(target, preview);
        painter->restore();
        return;
    }
    // Other files are shown whole: in a box of 40, a page of 100 by 200 becomes 20 by 40. The thin
    // outline sets a white page off from the row.
    const QSizeF fitting = size.scaled(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), fitting);
    target.moveCenter(area.center());
    painter->drawImage(target, preview);
    painter->setPen(QPen(withAlpha(Accent::fill(palette), 0.4), 0.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(target);
}

void ItemRow::paintSymbol(QPainter* painter, const QRectF& area, Symbols::Name symbol, const QPalette& palette) const
{
    QRect target(0, 0, symbolSize, symbolSize);
    target.moveCenter(area.center().toPoint());
    Symbols::icon(symbol, Accent::ink(palette)).paint(painter, target);
}

void ItemRow::paintTexts(QPainter* painter, const QRectF& area, const ShelfItem& item, const std::optional<QString>& path,
    const QStyleOptionViewItem& option) const
{
    const QFont nameFont = TextStyle::callout(option.font);
    const QFont subtitleFont = TextStyle::smallCaption(option.font);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    // Both lines and the 1 between them are centred as one block. With heights of 16 and 13 that
    // makes 30, so around a centre of 25 the name starts at 10 and the subtitle at 27.
    const double height = nameMetrics.height() + 1 + subtitleMetrics.height();
    const double top = area.center().y() - height / 2;
    const double width = area.width();
    // Line breaks in names and texts would wrap the one-line layout.
    const auto oneLine = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); };

    painter->setPen(option.palette.color(QPalette::Text));
    painter->setFont(nameFont);
    painter->drawText(QRectF(area.left(), top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        nameMetrics.elidedText(oneLine(item.name), Qt::ElideRight, width));
    painter->setPen(secondaryText(option.palette));
    painter->setFont(subtitleFont);
    painter->drawText(QRectF(area.left(), top + nameMetrics.height() + 1, width, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, subtitleMetrics.elidedText(oneLine(subtitle(item, path)), Qt::ElideRight, width));
}

// Asked anew at each paint and not kept here, so the row follows what the store finds at that
// moment.
std::optional<QString> ItemRow::locate(const ShelfItem& item) const
{
    return store.url(item);
}

// The second line of the row. A file that `ownedPart` does not place in the store's folder shows
// the name of the folder it lies in; the others show their pixel size, size and type.
QString ItemRow::subtitle(const ShelfItem& item, const std::optional<QString>& path) const
{
    switch (item.kind) {
    case ItemKind::Link:
        return item.text;
    case ItemKind::Text:
        // `%n` lets a translation choose the plural form for the count.
        return tr("Text, %n characters", nullptr, int(TextRules::length(item.text)));
    case ItemKind::File:
        break;
    }
    if (!path)
        return tr("File not found");
    if (!ItemsFolder::ownedPart(*path, store.folder()))
        return folderName(*path);
    return dims(item) + FileInfo::sizeAndType(*path);
}

// Only reads the cache and never asks for a thumbnail; `paintThumb` does that. A picture's line
// may thus begin as "2.4 MB, PNG image" and become "1200×800, 2.4 MB, PNG image" at a later paint.
// The trailing comma is part of the result, so that an empty one joins cleanly.
QString ItemRow::dims(const ShelfItem& item) const
{
    if (!item.isImage())
        return {};
    const std::optional<ThumbCache::Thumbnail> made = thumbs.cached(item.id);
    if (!made || !made->pixelSize)
        return {};
    return QStringLiteral("%1\u00D7%2, ").arg(made->pixelSize->width()).arg(made->pixelSize->height());
}

QString ItemRow::folderName(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    const QString name = PathText::lastComponent(folder);
    // A folder without a last component is shown as its whole path, so the line is not left blank.
    return name.isEmpty() ? folder : name;
}
