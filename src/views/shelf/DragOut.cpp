/*
 * Turns shelf items into one drag: start has writers choose what each item offers, mimeData merge
 * it into the formats other programs read, and picture draw the stack under the pointer. A file
 * goes out only as a file, a link both as a link and as text, and an item whose file isn't found
 * drops out. If something is left to drag, start blocks until the drop or a cancel.
 */
#include "DragOut.h"

#include "Accent.h"
#include "Classify.h"
#include "Desktop.h"
#include "DragKeyboard.h"
#include "DragSelection.h"
#include "Store.h"
#include "Symbols.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStringEncoder>
#include <QWidget>

namespace {
const QString copiedFiles = QStringLiteral("x-special/gnome-copied-files");
const QString browserLink = QStringLiteral("text/x-moz-url");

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
            if (const std::optional<QString> path = store.url(item))
                writers.append(urlWriter(QUrl::fromLocalFile(*path), true, Desktop::icon(*path)));
            break;
        case ItemKind::Text:
            writers.append(textWriter(item.text, Symbols::icon(Symbols::Text, symbolColor)));
            break;
        case ItemKind::Link: {
            const QIcon image = Symbols::icon(Symbols::Link, symbolColor);
            const std::optional<QUrl> url = Classify::address(item.text);
            // A link whose text gives no address still goes out, as plain text.
            writers.append(url ? urlWriter(*url, false, image) : textWriter(item.text, image));
            break;
        }
        }
    }
    return writers;
}

// File managers copy every entry of a URI list as a file, and editors open one as a
// document, so only files go there. Links travel as browsers' links and, with texts, as
// plain text for editors, terminals and browsers.
std::unique_ptr<QMimeData> DragOut::mimeData(const QList<Writer>& writers)
{
    QList<QUrl> files;
    QStringList links;
    QStringList texts;
    for (const Writer& writer : writers) {
        if (writer.file) {
            // urlWriter sets the flag together with the URL, so the URL is there to read.
            files.append(*writer.url);
        } else if (writer.url) {
            // Encoded for the link format, readable for the text.
            links.append(writer.url->toString(QUrl::FullyEncoded));
            texts.append(writer.url->toString());
        }
        if (writer.text)
            texts.append(*writer.text);
    }
    auto data = std::make_unique<QMimeData>();
    if (!files.isEmpty()) {
        data->setUrls(files);
        QByteArray copied = "copy";
        for (const QUrl& file : files)
            copied += '\n' + file.toEncoded();
        data->setData(copiedFiles, copied);
    }
    // Each link with its address as its title, in UTF-16 as browsers write it.
    if (!links.isEmpty()) {
        QStringList entries;
        for (const QString& link : links)
            entries << link << link;
        // Address and title take turns on lines of their own, so links a and b give the lines a,
        // a, b, b.
        data->setData(browserLink, QStringEncoder(QStringEncoder::Utf16LE).encode(entries.join(u'\n')));
    }
    if (!texts.isEmpty())
        data->setText(texts.join(u'\n'));
    return data;
}

QPixmap DragOut::picture(const QList<Writer>& writers, qreal scale)
{
    // Each picture after the first adds 3 to the side: three items need 32 + 3 * 2 = 38, ten or
    // more need 59.
    const int shown = std::min<int>(int(writers.size()), picturesShown);
    const int side = pictureSide + fan * std::max(0, shown - 1);
    // Sized in device pixels and then given the ratio, so that the painting below works in logical
    // units and stays sharp.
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
    const QList<Writer> chosen = writers(items, store, Accent::fill(source->palette()));
    if (chosen.isEmpty())
        return false;
    auto* drag = new QDrag(source);
    // QDrag takes over the data, hence the release.
    drag->setMimeData(mimeData(chosen).release());
    drag->setPixmap(picture(chosen, source->devicePixelRatioF()));
    drag->setHotSpot(QPoint(pictureSide / 2, pictureSide / 2));
    // The panel never takes the keyboard, so Escape would reach the program that has it.
    const DragKeyboard keyboard([] { QDrag::cancel(); });
    // Must come before exec, which returns only when the drag has ended.
    DragSelection::shared().offer(*drag->mimeData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    // True means the drag ran, even if nothing accepted it.
    return true;
}
