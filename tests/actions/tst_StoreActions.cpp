/*
 * Tests what StoreActions does with notes, copying, removal and file paths. Each test builds its
 * own Store with no JSON path, runs actions on it and then looks at the shelf, the clipboard or
 * the disk. All of them share one temporary directory that outlives a single test, so a file meant
 * to be missing, such as gone.txt, must not be written by another test.
 */
#include "ItemsFolder.h"
#include "Pasteboard.h"
#include "ShelfFiles.h"
#include "Store.h"
#include "StoreActions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

class TestStoreActions : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString items() { return dir.filePath("Shelf items"); }

    // Edits a copy of the model and hands it back, since changes to the copy reach the store only
    // through setModel.
    void put(Store& store, const QList<ShelfItem>& items)
    {
        ShelfModel model = store.model();
        model.add(items);
        store.setModel(model);
    }

private slots:
    void notes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("web address") << "https://example.org/page" << "https://example.org/page" << "https://example.org/page";
        QTest::newRow("lines") << "  \n first\n\nthird \n " << "first\n\nthird" << "first";
        // A 70-character line keeps its full text, while the name is cut to 60.
        QTest::newRow("long line") << QString(70, u'x') << QString(70, u'x') << QString(60, u'x');
    }

    void notes()
    {
        QFETCH(QString, typed);
        Store store(std::nullopt, items());
        StoreActions::addNote(store, typed);
        QCOMPARE(store.shelf().items.size(), 1);
        const ShelfItem note = store.shelf().items.first();
        QCOMPARE(note.kind, ItemKind::Text);
        QTEST(note.text, "text");
        QTEST(note.name, "name");
        QVERIFY(!note.bookmark && !note.original && note.path.isEmpty());
    }

    void aBlankOrKnownNoteAddsNothing()
    {
        Store store(std::nullopt, items());
        StoreActions::addNote(store, " \n\t ");
        QVERIFY(store.shelf().items.isEmpty());
        StoreActions::addNote(store, "same");
        // The blanks are trimmed before the comparison, so this counts as the note already there.
        StoreActions::addNote(store, " same ");
        QCOMPARE(store.shelf().items.size(), 1);
    }

    void copyAllPutsOneLinePerItem()
    {
        Store store(std::nullopt, items());
        const QString path = dir.filePath("file.txt");
        ShelfFiles::write(path);
        ShelfItem link = ShelfFiles::textItem("https://example.org");
        link.kind = ItemKind::Link;
        Pasteboard pasteboard(QGuiApplication::clipboard());
        // The last path was never written: copying still gives its path, whereas urls leaves such
        // an item out.
        StoreActions::copyAll(store, pasteboard, { ShelfFiles::textItem("a text"), ShelfFiles::fileItem(path), link,
                                                     ShelfFiles::fileItem(dir.filePath("gone.txt")) });
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringList({ "a text", path, "https://example.org", dir.filePath("gone.txt") }).join('\n'));
        // An empty list replaces the earlier text with nothing instead of leaving it on the
        // clipboard.
        StoreActions::copyAll(store, pasteboard, {});
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    void removeManyDeletesASharedCopyWithTheLastItem()
    {
        Store store(std::nullopt, items());
        const QString source = dir.filePath("source.txt");
        ShelfFiles::write(source);
        const QString copy = *ItemsFolder::keepCopy(source, items(), std::nullopt, false);
        const ShelfItem first = ShelfFiles::fileItem(copy);
        ShelfItem second = ShelfFiles::fileItem(copy);
        second.name = "other name";
        const ShelfItem text = ShelfFiles::textItem("stays");
        put(store, { first, text });
        ShelfModel model = store.model();
        // Appended directly rather than through add, so the shelf holds two items with the same
        // path however add treats a repeated one.
        model.shelves[0].items.append(second);
        store.setModel(model);

        // The second item still points to the copy, so the file has to survive this removal and go
        // only with the next.
        StoreActions::removeMany(store, { first });
        QVERIFY(QFileInfo::exists(copy));
        StoreActions::removeMany(store, { second });
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(store.shelf().items, QList<ShelfItem>({ text }));
        QVERIFY(QFileInfo::exists(source));
    }

    void urlsLeaveOutWhatHasNoFile()
    {
        Store store(std::nullopt, items());
        const QString path = dir.filePath("there.txt");
        ShelfFiles::write(path);
        QVERIFY(StoreActions::urls(store, { ShelfFiles::textItem("t") }).isEmpty());
        QCOMPARE(StoreActions::urls(store, { ShelfFiles::textItem("t"), ShelfFiles::fileItem(dir.filePath("gone")), ShelfFiles::fileItem(path) }),
            QStringList(path));
    }
};

// The clipboard needs a QGuiApplication, which this macro's main function provides.
QTEST_MAIN(TestStoreActions)
#include "tst_StoreActions.moc"
