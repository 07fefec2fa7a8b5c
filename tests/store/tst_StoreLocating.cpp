#include "Bookmarks.h"
#include "HomeOutsideTemporary.h"
#include "ShelfFiles.h"
#include "Store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
void move(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("cannot move %s", qPrintable(from));
}
}

// Stores on a data file in a private tree under the home folder, with their own items folder.
class tst_StoreLocating : public QObject {
    Q_OBJECT

    QString root;
    QString dataFile;
    QString items;

    ShelfItem onDisk(const QString& path, bool withBookmark = true)
    {
        ShelfFiles::write(path);
        ShelfItem item = ShelfFiles::fileItem(path);
        if (withBookmark)
            item.bookmark = Bookmarks::make(path);
        return item;
    }

    // A store over a pinned shelf holding `items`.
    std::unique_ptr<Store> storeWith(const QList<ShelfItem>& items)
    {
        ShelfFiles::save(dataFile, ShelfFiles::model({ ShelfFiles::shelf("Pinned", items, true) }));
        return std::make_unique<Store>(dataFile, this->items);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(keepHomeOutsideTemporary());
    }

    void init()
    {
        root = QDir::homePath() + "/locating";
        QDir(root).removeRecursively();
        dataFile = root + "/data/Dovrel.json";
        items = root + "/data/Shelf items";
        QVERIFY(QDir().mkpath(items));
    }

    void movedFileIsFoundAndSavedOnce_data()
    {
        QTest::addColumn<QString>("to");
        QTest::newRow("to a sibling folder") << "Sibling/report.txt";
        QTest::newRow("renamed in place") << "Old/renamed.txt";
    }

    void movedFileIsFoundAndSavedOnce()
    {
        QFETCH(QString, to);
        const ShelfItem item = onDisk(root + "/Old/report.txt");
        auto store = storeWith({ item });
        move(item.path, root + "/" + to);
        QSignalSpy changes(store.get(), &Store::changed);

        // Found by a search on a worker thread: the lookup does not wait for it.
        QVERIFY(!store->url(item));
        QTRY_COMPARE(store->url(item), root + "/" + to);
        QTRY_COMPARE(changes.count(), 1);
        const ShelfItem saved = ShelfFiles::load(dataFile).shelves[0].items[0];
        QCOMPARE(saved.path, root + "/" + to);
        QCOMPARE(saved.name, QFileInfo(to).fileName());
        QVERIFY(saved.bookmark != item.bookmark);
        QCOMPARE(Bookmarks::resolve(*saved.bookmark)->stale, false);
        QCOMPARE(store->model().shelves[0].items[0], saved);

        QCOMPARE(store->url(store->model().shelves[0].items[0]), root + "/" + to);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 1);
    }

    void fileWithoutBookmarkGetsOne()
    {
        ShelfItem item = onDisk(root + "/Docs/plan.txt", false);
        item.name = "My own name";
        auto store = storeWith({ item });
        QCOMPARE(store->url(item), item.path);
        QTRY_VERIFY(store->model().shelves[0].items[0].bookmark);
        QCOMPARE(store->model().shelves[0].items[0].name, QString("plan.txt"));
        QCOMPARE(Bookmarks::resolve(*store->model().shelves[0].items[0].bookmark)->path, item.path);
    }

    void fileInPlaceWithBookmarkChangesNothing()
    {
        const ShelfItem item = onDisk(root + "/Docs/plan.txt");
        auto store = storeWith({ item });
        QSignalSpy changes(store.get(), &Store::changed);
        QCOMPARE(store->url(item), item.path);
        QCoreApplication::processEvents();
        QCOMPARE(changes.count(), 0);
    }

    void secondLookupUsesTheFoundFile()
    {
        const ShelfItem item = onDisk(root + "/Docs/plan.txt");
        auto store = storeWith({ item });
        QCOMPARE(store->url(item), item.path);
        ShelfItem changed = item;
        changed.bookmark = QByteArray("not a record");
        changed.path = root + "/elsewhere";
        QCOMPARE(store->url(changed), item.path);
        QVERIFY(store->opened().contains(item.id));
    }

    void fileThatDisappearsIsReleased()
    {
        const ShelfItem item = onDisk(root + "/Docs/plan.txt");
        auto store = storeWith({ item });
        QCOMPARE(store->url(item), item.path);
        QVERIFY(QFile::remove(item.path));
        QVERIFY(!store->url(item));
        QVERIFY(!store->opened().contains(item.id));
    }

    void keptCopyOfAnEarlierItemsFolderIsFound_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::newRow("old container") << "/Users/ann/Library/Containers/Data/Application/11111111-2222-4333-8444-555555555555/Library/Application Support/Shelf items/";
        QTest::newRow("moved data folder") << "/home/olduser/.local/share/Dovrel/Shelf items/";
    }

    // The launch keeps the copy, and looking the item up finds it in the items folder.
    void keptCopyOfAnEarlierItemsFolderIsFound()
    {
        QFETCH(QString, earlier);
        const QString part = "0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C/photo.png";
        ShelfFiles::write(items + "/" + part);
        const ShelfItem item = ShelfFiles::fileItem(earlier + part);
        auto store = storeWith({ item });
        QVERIFY(QFile::exists(items + "/" + part));
        QCOMPARE(store->model().shelves[0].items, QList<ShelfItem> { item });
        QCOMPARE(store->url(item), items + "/" + part);
        QVERIFY(!store->opened()[item.id].scoped);
        QTRY_COMPARE(store->model().shelves[0].items[0].path, items + "/" + part);
    }

    void itemsWithoutFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("path");
        QTest::newRow("text") << int(ItemKind::Text) << "";
        QTest::newRow("link") << int(ItemKind::Link) << "";
        QTest::newRow("gone file") << int(ItemKind::File) << "/no/such/file";
        QTest::newRow("empty path") << int(ItemKind::File) << "";
    }

    void itemsWithoutFiles()
    {
        QFETCH(int, kind);
        QFETCH(QString, path);
        ShelfItem item = ShelfFiles::textItem("https://example.org");
        item.kind = ItemKind(kind);
        item.path = path;
        auto store = storeWith({ item });
        QVERIFY(!store->url(item));
        QVERIFY(store->opened().isEmpty());
    }

    void relocationAfterTheStoreIsGoneDoesNothing()
    {
        const ShelfItem item = onDisk(root + "/Docs/plan.txt", false);
        auto store = storeWith({ item });
        QVERIFY(store->url(item));
        store.reset();
        QCoreApplication::processEvents();
        QVERIFY(!ShelfFiles::load(dataFile).shelves[0].items[0].bookmark);
    }

    void storeClosedDuringASearchChangesNothing()
    {
        const ShelfItem item = onDisk(root + "/Old/report.txt");
        auto store = storeWith({ item });
        move(item.path, root + "/New/report.txt");
        QVERIFY(!store->url(item));
        store.reset();
        QCoreApplication::processEvents();
        QCOMPARE(ShelfFiles::load(dataFile).shelves[0].items[0].path, item.path);
    }

    void releaseForgetsOnce()
    {
        const ShelfItem item = onDisk(root + "/Docs/plan.txt");
        auto store = storeWith({ item });
        store->release(item.id);
        QVERIFY(store->url(item));
        store->release(item.id);
        QVERIFY(store->opened().isEmpty());
        store->release(item.id);
    }

    void launchDropsOnlyKeptCopiesThatAreGone()
    {
        const ShelfItem keptGone = ShelfFiles::fileItem(items + "/0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C/gone.png");
        const QString present = items + "/11111111-2222-4333-8444-555555555555/here.png";
        ShelfFiles::write(present);
        const ShelfItem keptHere = ShelfFiles::fileItem(present);
        const ShelfItem userGone = ShelfFiles::fileItem(root + "/Docs/deleted.txt");
        const ShelfItem text = ShelfFiles::textItem("note");
        auto store = storeWith({ keptGone, keptHere, userGone, text });
        QCOMPARE(store->model().shelves[0].items, (QList<ShelfItem> { keptHere, userGone, text }));
    }

    void missingItemsFolderKeepsEveryItem()
    {
        const ShelfModel model = ShelfFiles::model({ ShelfFiles::shelf("A", { ShelfFiles::fileItem(items + "/gone.png") }, true) });
        QCOMPARE(Store::droppingMissingCopies(model, root + "/no folder"), model);
        ShelfFiles::write(root + "/a file");
        QCOMPARE(Store::droppingMissingCopies(model, root + "/a file"), model);
        QCOMPARE(Store::droppingMissingCopies(model, items).shelves[0].items.size(), 0);
    }

    void isTemporary_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("temporary");
        QTest::newRow("temporary folder") << QDir::tempPath() + "/drop/a.png" << true;
        QTest::newRow("temporary folder, not standardized") << QDir::tempPath() + "/x/../a.png" << true;
        QTest::newRow("var folders") << "/var/folders/xy/T/a.png" << true;
        QTest::newRow("private var folders") << "/private/var/folders/xy/a.png" << true;
        QTest::newRow("TemporaryItems") << "/Volumes/x/.TemporaryItems/TemporaryItems/a.png" << true;
        QTest::newRow("NSIRD folder") << "/Users/ann/NSIRD_screencaptureui_x/a.png" << true;
        QTest::newRow("documents") << QDir::homePath() + "/Documents/a.png" << false;
        QTest::newRow("name only resembles") << "/home/ann/MyTemporaryItems/a.png" << false;
        QTest::newRow("the temporary folder itself") << QDir::tempPath() << false;
        QTest::newRow("runtime folder") << qEnvironmentVariable("XDG_RUNTIME_DIR") + "/app/a.png" << true;
        QTest::newRow("document portal") << "/run/user/1000/doc/3f2a1b/a.png" << true;
        QTest::newRow("another user's folder") << "/run/user/1000/a.png" << false;
    }

    void isTemporary()
    {
        QFETCH(QString, path);
        QFETCH(bool, temporary);
        QCOMPARE(Store::isTemporary(path), temporary);
    }

    void shelfIsTheCurrentOne()
    {
        ShelfModel model = ShelfFiles::model({ ShelfFiles::shelf("A", {}, true), ShelfFiles::shelf("B", {}, true) });
        model.currentID = model.shelves[1].id;
        ShelfFiles::save(dataFile, model);
        Store store(dataFile, items);
        QCOMPARE(store.shelf().name, QString("B"));
        ShelfModel none = store.model();
        none.shelves.clear();
        store.setModel(none);
        QVERIFY(store.shelf().items.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_StoreLocating)
#include "tst_StoreLocating.moc"
