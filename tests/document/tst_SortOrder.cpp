/*
 * Checks how SortOrder turns stored text into an order, titles the orders and arranges or searches
 * a list of items. apply returns positions into the list it was given and leaves the list as it
 * is; names translates those positions for comparison. An ItemKeys passed to apply carries sort
 * and search keys over to the next call, and one test makes sure they do not outlive a change. The
 * default locale is shared by the whole process and affects name order, so initTestCase sets it
 * and tests that change it put it back before they compare.
 */
#include "SortOrder.h"

#include <QTest>

namespace {
ShelfItem item(ItemKind kind, const QString& name, const QString& path = {}, const QString& text = {})
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = kind;
    item.name = name;
    item.path = path;
    item.text = text;
    return item;
}

// Goes through the positions, not the items, so the result shows the sorted order and lacks what a
// search left out. Each position must be valid for this same list.
QStringList names(const QList<ShelfItem>& items, const QList<qsizetype>& positions)
{
    QStringList result;
    for (const qsizetype position : positions)
        result << items[position].name;
    return result;
}
}

class TestSortOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Name order depends on the default locale, so it is fixed before the tests run, whatever
        // the machine uses.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void storedTextValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("order");
        QTest::newRow("newest") << "newest" << int(SortOrder::Newest);
        QTest::newRow("oldest") << "oldest" << int(SortOrder::Oldest);
        QTest::newRow("name") << "name" << int(SortOrder::Name);
        QTest::newRow("kind") << "kind" << int(SortOrder::Kind);
        // Text that names no order is not an error; it reads as the newest-first order, as does
        // the empty string.
        QTest::newRow("size reads as newest") << "size" << int(SortOrder::Newest);
        QTest::newRow("empty reads as newest") << "" << int(SortOrder::Newest);
    }

    void storedTextValues()
    {
        QFETCH(QString, text);
        QFETCH(int, order);
        QCOMPARE(int(SortOrder::fromText(text).kind()), order);
    }

    void titlesInMenuOrder()
    {
        QStringList titles;
        // The order in which all() lists its values is the order of the menu, so it is checked
        // along with the titles.
        for (SortOrder order : SortOrder::all())
            titles << order.title();
        QCOMPARE(titles, QStringList({ "Newest first", "Oldest first", "By name", "By kind" }));
    }

    void orders_data()
    {
        QTest::addColumn<QList<ShelfItem>>("items");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        const QList<ShelfItem> numbered { item(ItemKind::Text, "file10"), item(ItemKind::Text, "file2"),
            item(ItemKind::Text, "Banana"), item(ItemKind::Text, "apple") };
        QTest::newRow("newest keeps stored order") << numbered << int(SortOrder::Newest)
                                                   << QStringList { "file10", "file2", "Banana", "apple" };
        // The exact reverse of the stored list, with no look at names or dates.
        QTest::newRow("oldest reverses") << numbered << int(SortOrder::Oldest)
                                         << QStringList { "apple", "Banana", "file2", "file10" };
        // file2 comes before file10 because 2 is less than 10, and apple before Banana although a
        // capital B has the lower code.
        QTest::newRow("name: digits by value, case ignored") << numbered << int(SortOrder::Name)
                                                             << QStringList { "apple", "Banana", "file2", "file10" };
        ShelfItem first = item(ItemKind::Text, "same");
        first.text = "1";
        ShelfItem second = item(ItemKind::Link, "same");
        QTest::newRow("name is stable") << QList { first, second } << int(SortOrder::Name) << QStringList { "same", "same" };
        // Files come first, then links, then texts. Files go by the extension of their path, in
        // lower case: none for folder, aaa for renamed, jpg for z.JPG, then png. Within png, B.png
        // precedes a.png, so capitals come first here, unlike in the order by name.
        const QList<ShelfItem> kinds { item(ItemKind::Text, "t"), item(ItemKind::Link, "l"),
            item(ItemKind::File, "a.png", "/x/a.png"), item(ItemKind::File, "B.png", "/x/B.png"),
            item(ItemKind::File, "z.jpg", "/x/z.JPG"), item(ItemKind::File, "folder", "/x/folder"),
            item(ItemKind::File, "renamed", "/x/r.aaa") };
        QTest::newRow("kind, extension, name") << kinds << int(SortOrder::Kind)
                                               << QStringList { "folder", "renamed", "z.jpg", "B.png", "a.png", "l", "t" };
    }

    void orders()
    {
        QFETCH(QList<ShelfItem>, items);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // The empty search lets all items through, so only the sorting is tested. The order
        // travels through the table as an int and is cast back here.
        QCOMPARE(names(items, SortOrder(SortOrder::Case(order)).apply(items, QString())), expected);
    }

    // Locales without a collation of their own, Debian's default among them, still sort
    // names as people read them.
    void nameOrderWithoutACollatingLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("the process's own") << QString();
        QTest::newRow("C") << "C";
        QTest::newRow("C.UTF-8") << "C.UTF-8";
        QTest::newRow("POSIX") << "POSIX";
    }

    void nameOrderWithoutACollatingLocale()
    {
        QFETCH(QString, locale);
        // A default-constructed QLocale takes the current default, which is kept for restoring. A
        // row with an empty locale leaves that default in force.
        const QLocale before;
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        // Sorting by code would put Banana before apple, file10 before file2, and the accented
        // name after all the others, so each of these shows whether real collation took place.
        const QList<ShelfItem> items { item(ItemKind::Text, "file10"), item(ItemKind::Text, "Banana"),
            item(ItemKind::Text, "file2"), item(ItemKind::Text, "apple"), item(ItemKind::Text, "\u00C9clair"),
            item(ItemKind::Text, "eclair") };
        const QStringList sorted = names(items, SortOrder(SortOrder::Name).apply(items, QString()));
        // Must come before the comparison: QCOMPARE leaves the function on failure, and later
        // tests would then run under the wrong locale.
        QLocale::setDefault(before);
        QCOMPARE(sorted, QStringList({ "apple", "Banana", "eclair", "\u00C9clair", "file2", "file10" }));
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // A search of spaces and tabs alone does not filter.
        QTest::newRow("spaces show all") << "   \t" << QStringList { "report.pdf", "renamed", "example.org", "note" };
        // The search is trimmed and ignores case. It finds the second file by its path, Scan.pdf,
        // although the name lacks it, and the link by the address in its text.
        QTest::newRow("PDF in capitals") << " PDF " << QStringList { "report.pdf", "renamed", "example.org" };
        QTest::newRow("text content") << "shopping" << QStringList { "note" };
        QTest::newRow("no match") << "zzz" << QStringList {};
        // The search spells é as e with a combining mark while the note has the single character,
        // so both must be normalised before they are compared.
        QTest::newRow("canonical accents") << QString::fromUtf8("cafe\u0301") << QStringList { "note" };
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QList<ShelfItem> items { item(ItemKind::File, "report.pdf", "/d/report.pdf"),
            item(ItemKind::File, "renamed", "/d/Scan.pdf"), item(ItemKind::Link, "example.org", {}, "https://example.org/get.pdf"),
            item(ItemKind::Text, "note", {}, QString::fromUtf8("shopping at the caf\u00e9")) };
        // Newest keeps the stored order, so the expected lists depend on the search alone.
        QCOMPARE(names(items, SortOrder(SortOrder::Newest).apply(items, search)), expected);
    }

    // Keys kept from one call to the next follow every change of the items and the locale.
    void keptKeysFollowChanges_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("locale");
        QTest::newRow("renamed, by name") << int(SortOrder::Name) << QString() << "name" << QString();
        // No item contains "zz" before the change, so the first call finds nothing, and outdated
        // keys would go on missing a match that the change brings.
        QTest::newRow("renamed, searched") << int(SortOrder::Newest) << "zz" << "name" << QString();
        QTest::newRow("new text, searched") << int(SortOrder::Newest) << "zz" << "text" << QString();
        QTest::newRow("moved file, searched") << int(SortOrder::Oldest) << "zz" << "path" << QString();
        // The path goes from .png to .aaa, which changes the item's place among the files although
        // its name stays.
        QTest::newRow("moved file, by kind") << int(SortOrder::Kind) << QString() << "path" << QString();
        QTest::newRow("new kind, by kind") << int(SortOrder::Kind) << QString() << "kind" << QString();
        // No field is named, so the items stay as they are. Swedish sorts ä after z, which moves
        // "äb" from beside "ab" to behind "zb"; keys made under the English locale would be wrong.
        QTest::newRow("other locale, by name") << int(SortOrder::Name) << QString() << QString() << "sv_SE";
    }

    void keptKeysFollowChanges()
    {
        QFETCH(int, order);
        QFETCH(QString, search);
        QFETCH(QString, field);
        QFETCH(QString, locale);
        const SortOrder sortOrder { SortOrder::Case(order) };
        QList<ShelfItem> items { item(ItemKind::File, "ab", "/x/ab.png"), item(ItemKind::Text, "äb", {}, "t"),
            item(ItemKind::Link, "b", {}, "https://b.example"), item(ItemKind::File, "zb", "/x/zb.jpg") };
        ItemKeys keys;
        // Called only to fill the keys; its result is of no use here.
        sortOrder.apply(items, search, keys);
        // The item is changed in place and keeps its identifier and position, so neither of them
        // can reveal that its keys are outdated.
        ShelfItem& changed = items[0];
        if (field == "name")
            changed.name = "zz";
        else if (field == "text")
            changed.text = "zz";
        else if (field == "path")
            changed.path = "/x/zz.aaa";
        else if (field == "kind")
            changed.kind = ItemKind::Text;
        const QLocale before;
        if (!locale.isEmpty())
            QLocale::setDefault(QLocale(locale));
        const QStringList kept = names(items, sortOrder.apply(items, search, keys));
        // The call without kept keys is the yardstick. It has to run under the same locale as the
        // one before, so the default is restored only afterwards.
        const QStringList fresh = names(items, sortOrder.apply(items, search));
        QLocale::setDefault(before);
        QCOMPARE(kept, fresh);
    }

    void oldestFollowsTheListNotTheDates()
    {
        ShelfItem moved = item(ItemKind::Text, "moved");
        moved.added = Date(0);
        ShelfItem other = item(ItemKind::Text, "other");
        other.added = Date(100);
        const QList<ShelfItem> items { moved, other };
        // By date, "moved" at 0 would come before "other" at 100. The expected result is the
        // reverse of the list, so an item moved by hand keeps its chosen place in both directions.
        QCOMPARE(names(items, SortOrder(SortOrder::Oldest).apply(items, {})), QStringList({ "other", "moved" }));
    }
};

QTEST_GUILESS_MAIN(TestSortOrder)
#include "tst_SortOrder.moc"
