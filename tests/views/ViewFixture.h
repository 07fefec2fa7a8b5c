#pragma once

#include "Intake.h"
#include "ShelfFiles.h"
#include "Store.h"

#include <QImage>
#include <QTemporaryDir>

#include <memory>

// A store in a temporary folder with its own items folder, an intake on it, and ways to
// put real files and items on its current shelf.
struct ViewFixture {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("Shelf items"));
    Store store { root.filePath(QStringLiteral("Dovrel.json")), folder };
    Intake intake { store };

    // Puts the items on top of the current shelf, the first topmost.
    void put(const QList<ShelfItem>& items)
    {
        ShelfModel model = store.model();
        Shelf& shelf = model.shelves[model.currentIndex()];
        shelf.items = items + shelf.items;
        store.setModel(model);
    }

    QString file(const QString& relative, const QByteArray& bytes = "content")
    {
        const QString path = root.filePath(relative);
        ShelfFiles::write(path, bytes);
        return path;
    }

    QString picture(const QString& relative, QSize size, QColor colour = Qt::darkCyan)
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
        return path;
    }

    // A kept copy in the items folder, the way the program writes one.
    QString kept(const QString& name, const std::function<QString(const QString&)>& make)
    {
        return make(QStringLiteral("Shelf items/%1/%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), name));
    }

    // `count` texts, "text 0" first.
    static QList<ShelfItem> texts(int count)
    {
        QList<ShelfItem> items;
        for (int i = 0; i < count; ++i)
            items.append(ShelfFiles::textItem(QStringLiteral("text %1").arg(i)));
        return items;
    }

    static ShelfItem link(const QString& text)
    {
        ShelfItem item = ShelfFiles::textItem(text);
        item.kind = ItemKind::Link;
        return item;
    }
};
