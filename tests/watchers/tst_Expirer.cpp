/*
 * Checks that Expirer removes items older than the "expireHours" setting from an unpinned shelf
 * and leaves a pinned one alone. Tests write a model file with chosen ages, load a Store from it
 * and hand Expirer a clock of their own, so none has to wait for items to age. The setting
 * outlives a single test, which is why it is removed before each one.
 */
#include "Expirer.h"
#include "ShelfFiles.h"
#include "Store.h"

#include "Preferences.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
QSettings settings()
{
    return Preferences::open();
}

constexpr double minute = 60;
// A fixed moment from which the ages are counted back, so results do not depend on the real time.
const Date now(800000000);
}

class tst_Expirer : public QObject {
    Q_OBJECT

    QTemporaryDir root;

    // A store whose unpinned shelf holds text items of the given ages in minutes, and
    // whose pinned shelf holds one item a year old.
    std::unique_ptr<Store> storeWithAges(const QList<double>& minutes)
    {
        QList<ShelfItem> items;
        // Ages are minutes and dates are seconds: 61 gives an item added 3660 seconds before now.
        for (double age : minutes)
            items.append(ShelfFiles::textItem(QString::number(age), now.addingSeconds(-age * minute)));
        const ShelfItem old = ShelfFiles::textItem("pinned", now.addingSeconds(-365 * 24 * 3600.0));
        const QString file = root.path() + "/Dovrel.json";
        // The order matters: tests read the unpinned shelf at index 0 and the pinned one at index
        // 1.
        ShelfFiles::save(file, ShelfFiles::model({ ShelfFiles::shelf("U", items, false), ShelfFiles::shelf("P", { old }, true) }));
        return std::make_unique<Store>(file, root.path() + "/Shelf items", false);
    }

    // Turns the dates back into minutes, 3660 seconds into 61, so the result compares directly
    // with the ages put in.
    static QList<double> agesIn(const Store& store)
    {
        QList<double> ages;
        for (const ShelfItem& item : store.model().shelves[0].items)
            ages.append((now.seconds() - item.added.seconds()) / minute);
        return ages;
    }

private slots:
    void init()
    {
        settings().remove("expireHours");
    }

    void check_data()
    {
        QTest::addColumn<QVariant>("hours");
        QTest::addColumn<QList<double>>("ages");
        QTest::addColumn<QList<double>>("left");
        // Values just below, at and above both limits used here, 30 and 60 minutes, and one far
        // beyond them.
        const QList<double> around = { 29, 30, 31, 59, 60, 61, 6000 };
        // An invalid QVariant means that check() writes no setting. This and the next three rows
        // expect nothing to expire.
        QTest::newRow("missing") << QVariant() << around << around;
        QTest::newRow("zero") << QVariant(0.0) << around << around;
        QTest::newRow("negative") << QVariant(-1.0) << around << around;
        QTest::newRow("not a number") << QVariant("often") << around << around;
        // An item exactly 60 minutes old stays and one of 61 goes.
        QTest::newRow("an hour") << QVariant(1.0) << around << QList<double> { 29, 30, 31, 59, 60 };
        QTest::newRow("half an hour") << QVariant(0.5) << around << QList<double> { 29, 30 };
        QTest::newRow("an hour written as text") << QVariant("1") << around << QList<double> { 29, 30, 31, 59, 60 };
    }

    void check()
    {
        QFETCH(QVariant, hours);
        QFETCH(QList<double>, ages);
        QFETCH(QList<double>, left);
        if (hours.isValid())
            settings().setValue("expireHours", hours);
        auto store = storeWithAges(ages);
        Expirer expirer(*store, [] { return now; });
        expirer.check();
        QCOMPARE(agesIn(*store), left);
        // The pinned item is 365 days old, far past each limit, and must still be there.
        QCOMPARE(store->model().shelves[1].items.size(), 1);
    }

    void itemAtTheLimitGoesAtTheNextCheck()
    {
        settings().setValue("expireHours", 1.0);
        auto store = storeWithAges({ 60 });
        Date clock = now;
        // The clock is captured by reference, so assigning to it moves Expirer's time. One minute
        // on, the item is 61 minutes old and goes.
        Expirer expirer(*store, [&] { return clock; });
        expirer.check();
        QCOMPARE(agesIn(*store), QList<double> { 60 });
        clock = now.addingSeconds(minute);
        expirer.check();
        QVERIFY(agesIn(*store).isEmpty());
    }

    void startRunsAMinuteTimer()
    {
        settings().setValue("expireHours", 1.0);
        auto store = storeWithAges({ 600 });
        Expirer expirer(*store, [] { return now; });
        QVERIFY(!expirer.isRunning());
        expirer.start();
        QVERIFY(expirer.isRunning());
        // Runs the event loop briefly, so a check queued by start() would show.
        QTest::qWait(20);
        // The first check is a minute away, not at start.
        QCOMPARE(agesIn(*store), QList<double> { 600 });
        // Starting twice is allowed and leaves the timer running.
        expirer.start();
        QVERIFY(expirer.isRunning());
        QCOMPARE(Expirer::intervalMilliseconds, 60000);
    }

    void checkAfterTheStoreIsGone()
    {
        settings().setValue("expireHours", 1.0);
        auto store = storeWithAges({ 600 });
        Expirer expirer(*store, [] { return now; });
        // The Expirer outlives its store here. The test passes if check() returns without using
        // the destroyed object.
        store.reset();
        expirer.check();
    }
};

QTEST_GUILESS_MAIN(tst_Expirer)
#include "tst_Expirer.moc"
