/*
 * Turns shelf items into a drag to other programs. Each item first becomes a Writer, holding
 * either a URL or a text plus an icon; mimeData() then merges the writers into one set of formats
 * and picture() stacks their icons. start() runs these steps in that order and gives up before
 * creating a drag when no item yields a writer.
 */
#include "DragOut.h"

#include "Classify.h"
#include "Desktop.h"
#include "Store.h"
#include "Symbols.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {
const QString copiedFiles = QStringLiteral("x-special/gnome-copied-files");

DragOut::Writer textWriter(const QString& text, const QIcon& image)
{
    DragOut::Writer writer;
    writer.text = text;
    writer.image = image;
    return writer;
}

DragOut::Writer urlWriter(const QUrl& url, bool file, const QIcon& image)
{
    DragOut::Writer writer;
    writer.url = url;
    writer.file = file;
    writer.image = image;
    return writer;
}
}

QList<DragOut::Writer> DragOut::writers(const QList<ShelfItem>& items, Store& store, const QColor& symbolColor)
{
    QList<Writer> writers;
    for (const ShelfItem& item : items) {
        switch (item.kind) {
        case ItemKind::File:
            // A file the store cannot locate is left out, so the result may be shorter than the
            // items, or empty.
            if (const std::optional<QString> path = store.url(item))
                writers.append(urlWriter(QUrl::fromLocalFile(*path), true, Desktop::icon(*path)));
            break;
        case ItemKind::Text:
            writers.append(textWriter(item.text, Symbols::icon(Symbols::Text, symbolColor)));
            break;
        case ItemKind::Link: {
            const QIcon image = Symbols::icon(Symbols::Link, symbolColor);
            const std::optional<QUrl> url = Classify::address(item.text);
            // A link whose text gives no address is still dragged, as plain text.
            writers.append(url ? urlWriter(*url, false, image) : textWriter(item.text, image));
            break;
        }
        }
    }
    return writers;
}

std::unique_ptr<QMimeData> DragOut::mimeData(const QList<Writer>& writers)
{
    QList<QUrl> urls;
    QStringList texts;
    QByteArray files = "copy";
    for (const Writer& writer : writers) {
        if (writer.url)
            urls.append(*writer.url);
        if (writer.text)
            texts.append(*writer.text);
        // Only urlWriter() sets `file`, and it sets `url` with it, so the URL is there to read.
        if (writer.file)
            files += '\n' + writer.url->toEncoded();
    }
    auto data = std::make_unique<QMimeData>();
    if (!urls.isEmpty())
        data->setUrls(urls);
    if (!texts.isEmpty())
        data->setText(texts.join(QLatin1Char('\n')));
    if (files != "copy")
        data->setData(copiedFiles, files);
    return data;
}

QPixmap DragOut::picture(const QList<Writer>& writers, qreal scale)
{
    const int shown = std::min<int>(int(writers.size()), picturesShown);
    const int side = pictureSide + fan * std::max(0, shown - 1);
    // The pixmap is sized in device pixels and painted in logical ones: at scale 2 a side of 60
    // takes 120 pixels, while the rectangles below stay the same.
    QPixmap picture(QSize(side, side) * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The first item lies on top, under the pointer.
    for (int i = shown - 1; i >= 0; --i) {
        const QIcon image = writers[i].image.isNull() ? Symbols::icon(Symbols::DragItem, Qt::black) : writers[i].image;
        image.paint(&painter, QRect(fan * i, fan * i, pictureSide, pictureSide));
    }
    return picture;
}

bool DragOut::start(QWidget* source, const QList<ShelfItem>& items, Store& store)
{
    const QList<Writer> chosen = writers(items, store, source->palette().color(QPalette::Highlight));
    if (chosen.isEmpty())
        return false;
    auto* drag = new QDrag(source);
    // The drag takes over the data, hence the release.
    drag->setMimeData(mimeData(chosen).release());
    drag->setPixmap(picture(chosen, source->devicePixelRatioF()));
    drag->setHotSpot(QPoint(pictureSide / 2, pictureSide / 2));
    // Copying is the only action offered, so a target cannot ask for a move. The true result below
    // means that a drag ran, not that it was accepted.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    return true;
}
