/*
 * Fixes the behaviour of ShelfModel: adding with duplicate detection, creating, renaming and
 * deleting shelves, editing, moving, relocating and expiring items, and equality, with
 * ShelfItem::isImage at the end. Tests build a fresh model and often assign shelves[0].items
 * directly, so that the starting state does not pass through add and its filtering. textItem and
 * fileItem give each item a new identifier, so duplicates are recognised by content; tests that
 * need one identifier twice copy it. Calling newShelf also makes the new shelf current, which
 * several tests use to turn the first shelf into a non-current one.
 */
#include "ShelfModel.h"

#include <QTest>

namespace {
// Name and text start out equal, so a test that edits one can see whether the other followed. The
// kind can be changed to give a link the same content as a text.
ShelfItem textItem(const QString& text, ItemKind kind = ItemKind::Text)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.text = text;
    item.name = text;
    return item;
}

// The name is the part after the last slash, so "/a/b" is named "b". Without an original, only the
// path can make two such items duplicates.
ShelfItem fileItem(const QString& path, std::optional<ShelfItem::Original> original = std::nullopt)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = ItemKind::File;
    item.path = path;
    item.name = path.section('/', -1);
    item.original = original;
    return item;
}

// Files are shown by path and other kinds by text, so these lists say nothing about names.
QStringList texts(const QList<ShelfItem>& items)
{
    QStringList result;
    for (const ShelfItem& item : items)
        result << (item.kind == ItemKind::File ? item.path : item.text);
    return result;
}

// Both read as café, but one ends in U+00E9 and the other in e followed by U+0301, so a plain
// QString comparison finds them unequal.
const QString composed = QString::fromUtf8("caf\u00e9");
const QString decomposed = QString::fromUtf8("cafe\u0301");
}

class TestShelfModel : public QObject {
    Q_OBJECT

private slots:
    void newModelHasOneDefaultShelf()
    {
        ShelfModel model;
        QCOMPARE(model.shelves.size(), 1);
        QCOMPARE(model.shelves[0].name, QString("Shelf"));
        // A new model has a shelf but no current identifier; operations on the current shelf then
        // act on the first one, as later tests rely on.
        QVERIFY(!model.currentID);
        // Two new models get different shelf identifiers, so they are not equal to each other;
        // only a copy is.
        QVERIFY(ShelfModel().shelves[0].id != model.shelves[0].id);
    }

    void addPutsNewItemsOnTopInGivenOrder()
    {
        ShelfModel model;
        model.add({ textItem("old") });
        // "old" is already on the shelf, so it is missing from the returned list and stays where
        // it was, below the two new items.
        const auto added = model.add({ textItem("a"), textItem("b"), textItem("old") });
        QCOMPARE(texts(added), QStringList({ "a", "b" }));
        QCOMPARE(texts(model.shelves[0].items), QStringList({ "a", "b", "old" }));
    }

    void addCreatesAShelfWhenNoneExists()
    {
        ShelfModel model;
        // An empty shelf list is a valid state for add, which has to make a shelf before it can
        // store anything.
        model.shelves.clear();
        model.add({ textItem("x") });
        QCOMPARE(model.shelves.size(), 1);
        QCOMPARE(model.shelves[0].items.size(), 1);
    }

    void addGoesToTheCurrentShelf()
    {
        ShelfModel model;
        // The new shelf at index 1 becomes current, so the item must land there and leave the
        // first shelf empty.
        model.newShelf();
        model.add({ textItem("x") });
        QVERIFY(model.shelves[0].items.isEmpty());
        QCOMPARE(model.shelves[1].items.size(), 1);
    }

    void duplicates_data()
    {
        QTest::addColumn<QList<ShelfItem>>("existing");
        QTest::addColumn<ShelfItem>("candidate");
        QTest::addColumn<bool>("duplicate");
        const Date t(1000);
        using O = ShelfItem::Original;
        QTest::newRow("same text") << QList { textItem("hi") } << textItem("hi") << true;
        // The kind is part of the comparison: equal text is no duplicate between a text and a
        // link.
        QTest::newRow("same text as a link") << QList { textItem("hi", ItemKind::Link) } << textItem("hi") << false;
        QTest::newRow("canonically equal text") << QList { textItem(composed) } << textItem(decomposed) << true;
        // U+017A lies outside Latin-1 and equals z followed by U+0301, so a shortcut that treats
        // composed letters as a Latin-1 matter would miss it.
        QTest::newRow("composed beyond Latin-1 against its decomposition") << QList { textItem(QString::fromUtf8("\u017a")) } << textItem(QString::fromUtf8("z\u0301")) << true;
        // U+212B and U+00C5 are one code unit each and still canonically equal, so neither equal
        // length nor the absence of combining marks proves two strings different.
        QTest::newRow("sign that composes to a letter") << QList { textItem(QString::fromUtf8("\u00c5")) } << textItem(QString::fromUtf8("\u212b")) << true;
        // U+0340 is canonically the same as U+0300, so even a lone mark may need normalising.
        QTest::newRow("mark that composes to another") << QList { textItem(QString::fromUtf8("\u0300")) } << textItem(QString::fromUtf8("\u0340")) << true;
        // U+0142 has no canonical decomposition. The stroke is part of the letter, and it must not
        // match a plain l.
        QTest::newRow("Latin beyond Latin-1, unlike") << QList { textItem(QString::fromUtf8("\u0142")) } << textItem(QString::fromUtf8("l")) << false;
        QTest::newRow("text differs in case") << QList { textItem("Hi") } << textItem("hi") << false;
        QTest::newRow("same path") << QList { fileItem("/a/b") } << fileItem("/a/b") << true;
        QTest::newRow("canonically equal path") << QList { fileItem("/" + composed) } << fileItem("/" + decomposed) << true;
        QTest::newRow("other path, no originals") << QList { fileItem("/a/b") } << fileItem("/a/c") << false;
        // The paths differ, so the originals decide. With equal name and size, dates 0.5 s apart
        // match and dates 1.0 s apart do not: the limit lies above 0.5 and a full second is
        // already outside it.
        QTest::newRow("original 0.5 s apart") << QList { fileItem("/x/1/p", O { "p", 5, t }) }
                                             << fileItem("/x/2/p", O { "p", 5, t.addingSeconds(0.5) }) << true;
        QTest::newRow("original 1.0 s apart") << QList { fileItem("/x/1/p", O { "p", 5, t }) }
                                             << fileItem("/x/2/p", O { "p", 5, t.addingSeconds(1.0) }) << false;
        QTest::newRow("original other size") << QList { fileItem("/x/1/p", O { "p", 5, t }) }
                                            << fileItem("/x/2/p", O { "p", 6, t }) << false;
        // Two absent values count as equal, while the row below shows that an absent date does not
        // match a present one.
        QTest::newRow("original sizes both absent") << QList { fileItem("/x/1/p", O { "p", {}, {} }) }
                                                   << fileItem("/x/2/p", O { "p", {}, {} }) << true;
        QTest::newRow("original one date absent") << QList { fileItem("/x/1/p", O { "p", 5, t }) }
                                                 << fileItem("/x/2/p", O { "p", 5, {} }) << false;
        // An original on one side is not matched by its absence on the other, even if it holds
        // nothing but a name.
        QTest::newRow("original only on one side") << QList { fileItem("/x/1/p") } << fileItem("/x/2/p", O { "p", {}, {} }) << false;
        QTest::newRow("text never matches a file") << QList { fileItem("hi") } << textItem("hi") << false;
    }

    void duplicates()
    {
        QFETCH(QList<ShelfItem>, existing);
        QFETCH(ShelfItem, candidate);
        QFETCH(bool, duplicate);
        ShelfModel model;
        model.shelves[0].items = existing;
        // contains must be asked first, because add puts a candidate that is no duplicate on the
        // shelf. Both have to agree: add returns an empty list exactly when contains says true.
        QCOMPARE(model.contains(candidate, 0), duplicate);
        QCOMPARE(model.add({ candidate }).isEmpty(), duplicate);
    }

    void containsOutsideTheShelvesIsFalse()
    {
        ShelfModel model;
        model.shelves[0].items = { textItem("a") };
        // The item is on shelf 0, so the answer can only come from the index: -1 is below the
        // range and 1 is just past the single shelf.
        QVERIFY(!model.contains(textItem("a"), -1));
        QVERIFY(!model.contains(textItem("a"), 1));
    }

    void aBatchKeepsTheLaterOfTwoEqualPaths()
    {
        ShelfModel model;
        ShelfItem first = fileItem("/same");
        ShelfItem second = fileItem("/same");
        const auto added = model.add({ first, second });
        QCOMPARE(added.size(), 1);
        // The two items differ in nothing but their identifiers, which shows that the second one
        // was kept.
        QCOMPARE(added[0].id, second.id);
    }

    void aBatchLeavesOutWhatTheShelfHoldsAndKeepsItsOrder()
    {
        using O = ShelfItem::Original;
        ShelfModel model;
        model.shelves[0].items = { textItem("a"), fileItem("/x/1/p", O { "p", 5, Date(1000) }) };
        const ShelfItem b = textItem("b"), c = textItem("c");
        // "a" is held already, and "/x/2/p" matches the stored file through its original. Of the
        // two "b" items the later stays, leaving c, b. They go on top of the two old items, so the
        // shelf holds four and "a" moves to index 2.
        const auto added = model.add({ b, textItem("a"), fileItem("/x/2/p", O { "p", 5, Date(1000) }), c, textItem("b") });
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[0].text, QString("c"));
        QCOMPARE(added[1].text, QString("b"));
        QCOMPARE(model.shelves[0].items.size(), 4);
        QCOMPARE(model.shelves[0].items[2].text, QString("a"));
    }

    void newShelfIsNumberedAndCurrent()
    {
        ShelfModel model;
        model.newShelf();
        model.newShelf();
        const QUuid id = model.newShelf();
        // The first shelf is plain "Shelf", and the third call adds the fourth shelf, hence the
        // number 4 and the index 3.
        QCOMPARE(model.shelves.last().name, QString("Shelf 4"));
        QCOMPARE(*model.currentID, id);
        QCOMPARE(model.currentIndex(), 3);
    }

    void renameShelf_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A name that is blank after trimming falls back to the default name.
        QTest::newRow("spaces only") << "   \t " << "Shelf";
        QTest::newRow("trimmed") << "  Work\t" << "Work";
        // Trimming takes spaces and tabs but leaves line breaks in place.
        QTest::newRow("leading line break kept") << "\nWork" << "\nWork";
        QTest::newRow("70 characters") << QString(70, 'x') << QString(60, 'x');
        // Sixty flags are 120 code points and 240 code units; the limit counts what people see.
        QTest::newRow("60 flags plus one") << QString::fromUtf8("🇩🇪").repeated(61) << QString::fromUtf8("🇩🇪").repeated(60);
    }

    void renameShelf()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ShelfModel model;
        // No current shelf has been set here, so the rename acts on the first one.
        model.renameShelf(name);
        QCOMPARE(model.shelves[0].name, expected);
    }

    // The numbers are shelf positions, turned into identifiers by the test; -1 stands for an
    // identifier that no shelf has.
    void deleteShelf_data()
    {
        QTest::addColumn<int>("shelves");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("currentAfter");
        // Deleting the current shelf at 1 makes the one before it current. In the next row shelf 0
        // goes while shelf 2 is current: the same shelf stays current and its index drops to 1.
        QTest::newRow("current one") << 3 << 1 << 1 << 0;
        QTest::newRow("another one") << 3 << 2 << 0 << 1;
        QTest::newRow("unknown id") << 2 << 1 << -1 << 1;
    }

    void deleteShelf()
    {
        QFETCH(int, shelves);
        QFETCH(int, current);
        QFETCH(int, deleted);
        QFETCH(int, currentAfter);
        ShelfModel model;
        // Starts at 1 because a new model already has one shelf.
        for (int i = 1; i < shelves; ++i)
            model.newShelf();
        // Needed after the loop, as newShelf has left the last shelf current.
        model.currentID = model.shelves[current].id;
        const QUuid keep = model.shelves[current].id;
        model.deleteShelf(deleted < 0 ? QUuid::createUuid() : model.shelves[deleted].id);
        QCOMPARE(model.currentIndex(), currentAfter);
        QCOMPARE(*model.currentID, model.shelves[currentAfter].id);
        // An index alone could point at a different shelf after the deletion; the identifier shows
        // that the current one was kept.
        if (deleted != current)
            QCOMPARE(*model.currentID, keep);
    }

    // The model does not end up without shelves: a replacement with a new identifier appears and
    // is set as current.
    void deletingTheOnlyShelfLeavesANewCurrentOne()
    {
        ShelfModel model;
        const QUuid old = model.shelves[0].id;
        model.deleteShelf(old);
        QCOMPARE(model.shelves.size(), 1);
        QVERIFY(model.shelves[0].id != old);
        QCOMPARE(*model.currentID, model.shelves[0].id);
    }

    // An S() without a value means that the caller leaves that field alone, which is different
    // from passing a blank string.
    void edit_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedText");
        using S = std::optional<QString>;
        // Item names keep their padding, unlike shelf names, which are trimmed.
        QTest::newRow("padded name kept") << S("  note ") << S() << "  note " << "old";
        QTest::newRow("blank name ignored") << S("   ") << S() << "old" << "old";
        // The text is taken although the name is blank, and the name stays "old" instead of
        // becoming "new": it is derived from the text only when no name is passed.
        QTest::newRow("blank name with text") << S("  ") << S("new\ntext") << "old" << "new\ntext";
        // Empty lines are skipped, so the name comes from the first line that has content, while
        // the text keeps its leading breaks.
        QTest::newRow("name from first line") << S() << S("\n\nfirst\nsecond") << "first" << "\n\nfirst\nsecond";
        // A carriage return with a line feed does not count as a line break here, so the whole
        // text becomes the name.
        QTest::newRow("crlf lines not split") << S() << S("a\r\nb") << "a\r\nb" << "a\r\nb";
        // No line has content, so the name falls back to the entire text.
        QTest::newRow("only line breaks") << S() << S("\n\n") << "\n\n" << "\n\n";
        // A derived name is cut to 60 characters, a given one to 200 as the next row shows; the
        // text itself is not shortened.
        QTest::newRow("long first line") << S() << S(QString(70, 'y')) << QString(60, 'y') << QString(70, 'y');
        QTest::newRow("name limit 200") << S(QString(250, 'n')) << S() << QString(200, 'n') << "old";
    }

    void edit()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedText);
        ShelfModel model;
        ShelfItem item = textItem("old");
        model.shelves[0].items = { item };
        model.edit(item.id, name, text);
        QCOMPARE(model.shelves[0].items[0].name, expectedName);
        QCOMPARE(model.shelves[0].items[0].text, expectedText);
    }

    void editIgnoresTextOfAFile()
    {
        ShelfModel model;
        ShelfItem item = fileItem("/a/b");
        model.shelves[0].items = { item };
        model.edit(item.id, std::nullopt, QString("text"));
        // Comparing the whole item also shows that no name was derived from the rejected text.
        QVERIFY(model.shelves[0].items[0] == item);
    }

    void removeActsOnEveryShelf()
    {
        ShelfModel model;
        ShelfItem item = textItem("x");
        model.shelves[0].items = { textItem("a"), item, textItem("b") };
        model.newShelf();
        model.shelves[1].items = { item };
        // The second shelf is current, yet the copy on the first goes too, and its neighbours keep
        // their order.
        model.remove(item.id);
        QCOMPARE(texts(model.shelves[0].items), QStringList({ "a", "b" }));
        QVERIFY(model.shelves[1].items.isEmpty());
    }

    void moveOnlyOnTheCurrentShelf()
    {
        ShelfModel model;
        const ShelfItem a = textItem("a"), b = textItem("b"), c = textItem("c");
        model.shelves[0].items = { a, b, c };
        // With true the item goes to the front of its shelf.
        model.move(c.id, true);
        QCOMPARE(texts(model.shelves[0].items), QStringList({ "c", "a", "b" }));
        model.newShelf();
        // The new, empty shelf is current now, so an item on the first shelf is not found and its
        // order stays.
        model.move(b.id, true);
        QCOMPARE(texts(model.shelves[0].items), QStringList({ "c", "a", "b" }));
    }

    void relocate()
    {
        ShelfModel model;
        ShelfItem item = fileItem("/old/a.txt");
        item.bookmark = QByteArray("bm");
        ShelfItem text = textItem("t");
        // The text shares the file's identifier, so the last check can show that relocate changes
        // files alone.
        text.id = item.id;
        model.shelves[0].items = { item, text };
        // Returns false when path and bookmark are already as given, so a caller can tell that
        // nothing changed.
        QVERIFY(!model.relocate(item.id, "/old/a.txt", QByteArray("bm")));
        // The name follows the new path, and passing no bookmark keeps the old one instead of
        // clearing it.
        QVERIFY(model.relocate(item.id, "/new/b.txt", std::nullopt));
        QCOMPARE(model.shelves[0].items[0].name, QString("b.txt"));
        QCOMPARE(model.shelves[0].items[0].bookmark, std::optional<QByteArray>("bm"));
        QVERIFY(model.shelves[0].items[1] == text);
    }

    void currentOriginals()
    {
        ShelfModel model;
        // Only the first item has an original. The file without one and the text are left out
        // rather than returned as empty entries.
        model.shelves[0].items = { fileItem("/a", ShelfItem::Original { "a", 1, {} }), fileItem("/b"), textItem("c") };
        QCOMPARE(model.currentOriginals().size(), 1);
        QCOMPARE(model.currentOriginals()[0].name, QString("a"));
    }

    void expire_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<double>("minutesAgo");
        QTest::addColumn<bool>("expired");
        QTest::newRow("61 minutes, 1 hour") << 1.0 << 61.0 << true;
        // The age must exceed the limit: 60 minutes is exactly 3600 s and stays, 61 minutes is
        // 3660 s and goes.
        QTest::newRow("60 minutes, 1 hour") << 1.0 << 60.0 << false;
        QTest::newRow("31 minutes, half an hour") << 0.5 << 31.0 << true;
        // Zero, negative and NaN hours turn expiry off, even for an item a million minutes old.
        QTest::newRow("never with 0") << 0.0 << 1e6 << false;
        QTest::newRow("never with a negative") << -1.0 << 1e6 << false;
        QTest::newRow("never with NaN") << std::nan("") << 1e6 << false;
    }

    void expire()
    {
        QFETCH(double, hours);
        QFETCH(double, minutesAgo);
        QFETCH(bool, expired);
        const Date now(1e8);
        ShelfModel model;
        ShelfItem item = textItem("x");
        item.added = now.addingSeconds(-minutesAgo * 60);
        model.shelves[0].items = { item };
        model.newShelf();
        // The pinned shelf holds the same old item and must keep it, so the result counts one
        // item, not two. It is also the current shelf, which shows that expiry reaches beyond that
        // one.
        model.shelves[1].pinned = true;
        model.shelves[1].items = { item };
        const auto result = model.expire(hours, now);
        QCOMPARE(result.size(), expired ? 1 : 0);
        QCOMPARE(model.shelves[0].items.isEmpty(), expired);
        QCOMPARE(model.shelves[1].items.size(), 1);
    }

    void equalityComparesEveryField()
    {
        ShelfModel a;
        // A copy shares the shelf identifier, without which the first comparison would fail.
        ShelfModel b = a;
        QVERIFY(a == b);
        b.shelves[0].items = { textItem("x") };
        QVERIFY(!(a == b));
        a = b;
        // Equality has no tolerance for dates: a microsecond is a difference here, whereas
        // duplicate detection accepts half a second.
        a.shelves[0].items[0].added = Date(b.shelves[0].items[0].added.seconds() + 1e-6);
        QVERIFY(!(a == b));
    }

    void isImage_data()
    {
        QTest::addColumn<ShelfItem>("item");
        QTest::addColumn<bool>("image");
        // Named like a picture but with a path that has no extension: the path decides, not the
        // name.
        ShelfItem named = fileItem("/a/photo");
        named.name = "photo.png";
        QTest::newRow("capital JPG") << fileItem("/a/p.JPG") << true;
        QTest::newRow("webp") << fileItem("/a/p.webp") << true;
        QTest::newRow("pdf") << fileItem("/a/p.pdf") << false;
        QTest::newRow("text ending in png") << textItem("x.png") << false;
        QTest::newRow("name only") << named << false;
        // A leading dot starts a hidden file's name, so ".png" has no extension.
        QTest::newRow("hidden file named png") << fileItem("/a/.png") << false;
    }

    void isImage()
    {
        QFETCH(ShelfItem, item);
        QFETCH(bool, image);
        QCOMPARE(item.isImage(), image);
    }
};

QTEST_GUILESS_MAIN(TestShelfModel)
#include "tst_ShelfModel.moc"
