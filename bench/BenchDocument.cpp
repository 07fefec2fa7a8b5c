/*
 * Builds a shelf document from a random generator with a fixed seed, so the order of the draws
 * decides the content: adding or moving one shifts the values that follow. make creates file, text
 * and link items in turn, dates them and puts them on one pinned shelf; changed alters a copy of
 * such a model. The item ids come from createUuid instead and differ between runs.
 */
#include "BenchDocument.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {
const QStringList words { "report", "invoice", "Holiday", "draft", "scan", "Übersicht", "budget", "notes", "photo",
    "meeting", "Plan", "résumé", "contract", "slides", "backup", "Screenshot" };
const QStringList extensions { "pdf", "png", "jpg", "docx", "txt", "zip", "odt", "JPG", "" };
const QStringList hosts { "example.org", "docs.example.com", "news.example.net", "shop.example.de", "mail.example.fr" };

QString word(QRandomGenerator& random)
{
    return words[random.bounded(words.size())];
}

ShelfItem fileItem(QRandomGenerator& random, int n)
{
    const QString extension = extensions[random.bounded(extensions.size())];
    QString name = word(random) + QLatin1Char(' ') + QString::number(random.bounded(1000));
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    const QString path = QStringLiteral("/home/user/Documents/%1 %2/%3").arg(word(random)).arg(n % 50).arg(name);
    QByteArray bookmark = QStringLiteral("{\"v\":1,\"path\":\"%1\",\"dev\":2049,\"ino\":%2}").arg(path).arg(1000000 + n).toUtf8();
    // Trailing spaces are valid JSON, so the record still parses at its fixed length of 100 bytes.
    bookmark.resize(100, ' ');

    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::File;
    item.name = name;
    item.bookmark = bookmark;
    item.path = path;
    item.original = ShelfItem::Original { name, qint64(random.bounded(1 << 30)), Date(700000000.0 + random.bounded(1e8)) };
    return item;
}

ShelfItem textItem(QRandomGenerator& random)
{
    QString text;
    for (int line = 0; line < 3; ++line) {
        for (int w = 0; w < 6; ++w)
            text += word(random) + QLatin1Char(' ');
        text += QStringLiteral("%1\n").arg(random.bounded(100));
    }
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::Text;
    item.name = ShelfModel::nameForText(text);
    item.text = text;
    return item;
}

ShelfItem linkItem(QRandomGenerator& random)
{
    const QString host = hosts[random.bounded(hosts.size())];
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::Link;
    item.name = host;
    // The call with three strings fills %1 to %3 in one pass and leaves %4 for the number.
    item.text = QStringLiteral("https://%1/%2/%3?page=%4").arg(host, word(random), word(random)).arg(random.bounded(100));
    return item;
}
}

ShelfModel BenchDocument::make(int itemCount)
{
    QRandomGenerator random(2001);
    Shelf shelf;
    shelf.name = QStringLiteral("Everything");
    shelf.pinned = true;
    shelf.items.reserve(itemCount);
    for (int n = 0; n < itemCount; ++n) {
        // Items 0, 1 and 2 are a file, a text and a link, then the turn repeats; a count of 10
        // gives four files and three of each other kind.
        ShelfItem item = n % 3 == 0 ? fileItem(random, n) : n % 3 == 1 ? textItem(random) : linkItem(random);
        // Dates rise by 1.25 an item, so item 4 gets 780000005 and no two items share one.
        item.added = Date(780000000.0 + n * 1.25);
        shelf.items.append(item);
    }
    ShelfModel model;
    model.shelves = { shelf };
    model.currentID = shelf.id;
    return model;
}

ShelfModel BenchDocument::changed(const ShelfModel& model, int step)
{
    ShelfModel copy = model;
    // The model needs a shelf with at least one item, so one from make(0) cannot be passed.
    // Different steps give different names.
    copy.shelves[0].items[0].name = QStringLiteral("renamed %1").arg(step);
    return copy;
}
