/*
 * Checks how the ShelfItems list model goes from one shown list to the next: by removing,
 * inserting and changing only the rows that differ. Each row of data gives the shelf before and
 * after in short form, with positions that pick and order the items to list. The first `show` sets
 * the starting point; the signals of the second are recorded as words and compared in order, while
 * Qt's model tester watches that the model stays consistent.
 */
#include "ShelfItems.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {
// "b" is the item b named b; "b:bee" the same item named bee.
QList<ShelfItem> shelf(const QStringList& entries)
{
    QList<ShelfItem> items;
    for (const QString& entry : entries) {
        ShelfItem item;
        // The id is derived from the part before the colon alone, so the same letter gives the
        // same id in both lists. "b:bee" and "b:bumble" are therefore one item that was renamed,
        // not two items.
        const QString id = entry.section(u':', 0, 0);
        item.id = QUuid::createUuidV5(QUuid(), id);
        item.name = entry.contains(u':') ? entry.section(u':', 1) : id;
        items.append(item);
    }
    return items;
}

QStringList listedNames(const ShelfItems& items)
{
    QStringList names;
    for (int row = 0; row < items.rowCount(); ++row)
        names << items.item(row).name;
    return names;
}
}

class TestShelfItems : public QObject {
    Q_OBJECT

private slots:
    void mergesByUnchangedHeadAndTail_data();
    void mergesByUnchangedHeadAndTail();
};

void TestShelfItems::mergesByUnchangedHeadAndTail_data()
{
    using Positions = QList<qsizetype>;
    QTest::addColumn<QStringList>("before");
    // Indexes into `before`, in the order the rows are listed; items whose index is missing are on
    // the shelf but not shown.
    QTest::addColumn<Positions>("beforePositions");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<Positions>("afterPositions");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("new item first") << QStringList { "b", "c" } << Positions { 0, 1 } << QStringList { "a", "b", "c" } << Positions { 0, 1, 2 }
                                    << QStringList { "a", "b", "c" } << QStringList { "inserted 0-0" };
    QTest::newRow("item gone from the middle") << QStringList { "a", "b", "c" } << Positions { 0, 1, 2 } << QStringList { "a", "c" }
                                               << Positions { 0, 1 } << QStringList { "a", "c" } << QStringList { "removed 1-1" };
    QTest::newRow("kept item renamed") << QStringList { "a", "b:bee", "c" } << Positions { 0, 1, 2 } << QStringList { "a", "b:bumble", "c" }
                                       << Positions { 0, 1, 2 } << QStringList { "a", "bumble", "c" } << QStringList { "changed 1" };
    // The shelf stays the same and only the positions shrink to 0 and 3, so b and c go in one
    // removal.
    QTest::newRow("search narrows") << QStringList { "a", "b", "c", "d" } << Positions { 0, 1, 2, 3 } << QStringList { "a", "b", "c", "d" }
                                    << Positions { 0, 3 } << QStringList { "a", "d" } << QStringList { "removed 1-2" };
    // Although b stays in the middle row, neither end matches: a is now c and c is now a. With no
    // unchanged head or tail, all three rows are replaced.
    QTest::newRow("order turned round") << QStringList { "a", "b", "c" } << Positions { 0, 1, 2 } << QStringList { "a", "b", "c" }
                                        << Positions { 2, 1, 0 } << QStringList { "c", "b", "a" }
                                        << QStringList { "removed 0-2", "inserted 0-2" };
    // Listed by name, the new item comes last while it is first on the shelf: every kept row
    // now stands elsewhere in the shelf's list.
    QTest::newRow("new item last by name, renamed head") << QStringList { "b", "a:ant" } << Positions { 1, 0 }
                                                         << QStringList { "c", "b", "a:aphid" } << Positions { 2, 1, 0 }
                                                         << QStringList { "aphid", "b", "c" } << QStringList { "inserted 2-2", "changed 0" };
}

void TestShelfItems::mergesByUnchangedHeadAndTail()
{
    QFETCH(QStringList, before);
    QFETCH(QList<qsizetype>, beforePositions);
    QFETCH(QStringList, after);
    QFETCH(QList<qsizetype>, afterPositions);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, told);
    ShelfItems items;
    // Attached while the model is still empty, so it follows both calls of `show` and reports an
    // inconsistency as a test failure.
    QAbstractItemModelTester tester(&items, QAbstractItemModelTester::FailureReportingMode::QtTest);
    items.show(shelf(before), beforePositions);
    // Connected only after the first `show`, so the rows inserted by that one are not recorded.
    QStringList said;
    connect(&items, &QAbstractItemModel::rowsRemoved, this,
        [&](const QModelIndex&, int first, int last) { said << QStringLiteral("removed %1-%2").arg(first).arg(last); });
    connect(&items, &QAbstractItemModel::rowsInserted, this,
        [&](const QModelIndex&, int first, int last) { said << QStringLiteral("inserted %1-%2").arg(first).arg(last); });
    connect(&items, &QAbstractItemModel::dataChanged, this,
        [&](const QModelIndex& first, const QModelIndex&) { said << QStringLiteral("changed %1").arg(first.row()); });

    // In the row with the renamed head, the list goes from ant, b to aphid, b, c. The first two
    // rows keep their ids, so only row 2 is inserted, and then row 0 is reported as changed
    // because its name differs.
    items.show(shelf(after), afterPositions);
    QCOMPARE(listedNames(items), listed);
    QCOMPARE(said, told);
    // Looking up a row by id must agree with the list after the merge, also for kept rows whose
    // place on the shelf has moved.
    for (int row = 0; row < items.rowCount(); ++row)
        QCOMPARE(items.rowOf(items.item(row).id), row);
    QCOMPARE(items.items().size(), listed.size());
}

// The model and its tester need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestShelfItems)
#include "tst_ShelfItems.moc"
