/*
 * Plays out drags against a DragWatcher with no real desktop, panel or clock, and checks when it
 * shows the panel and when it takes it away again. The fake monitor's signals reach the watcher
 * during the call that emits them, so a test can compare the fake panel's record on the next line.
 * What the watcher wants done later lands in a queue with its delay, and time passes only when a
 * test runs the next job. Before each test the fakes are reset and a new store and watcher are
 * built on them, in that order, because the watcher reads the drag count when it is created.
 */
#include "DragMonitor.h"
#include "DragWatcher.h"
#include "PanelControl.h"
#include "Preferences.h"
#include "Store.h"

#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <memory>

namespace {
// The desktop, driven by the test: presses, drag-and-drops and releases.
class FakeDrags : public DragMonitor {
public:
    // With `available` false the watcher's start fails and has to be called again.
    bool start() override { return available; }
    qint64 changeCount() const override { return count; }

    void press() { emit pressed(); }
    void dragAndDrop()
    {
        // The count rises before the signal goes out: the watcher tells a drag-and-drop from a
        // plain mouse drag by a count that differs from the one at the press, and it reads it
        // while handling the signal.
        ++count;
        emit dragged();
    }
    // A drag event of the same press with no new drag-and-drop.
    void dragAgain() { emit dragged(); }
    void release() { emit released(); }
    // A drag of a Wayland program: no press before it, nothing after it.
    void dragFromOutside()
    {
        ++count;
        emit draggedFromOutside();
    }

    bool available = true;
    qint64 count = 0;
};

// Follows the panel's rules for `autoShown`: set only by an automatic show of a hidden
// panel, cleared by any other show and by every hide.
class FakePanel : public PanelControl {
public:
    void show(bool automatic) override
    {
        shows.append(automatic);
        // Worked out before `visible` is set, or `!visible` would be false on each show. An
        // automatic show of a panel that is already up therefore clears the flag.
        shownAutomatically = automatic && !visible;
        visible = true;
    }
    void hide() override
    {
        ++hides;
        visible = false;
        shownAutomatically = false;
    }
    bool isVisible() const override { return visible; }
    bool autoShown() const override { return shownAutomatically; }

    QList<bool> shows;
    int hides = 0;
    bool visible = false;
    bool shownAutomatically = false;
};

// Delayed jobs held until the test runs them, with the delays they were asked for.
struct Jobs {
    // Runs jobs in the order they were queued, whatever their delays. The queue must not be empty.
    void runNext()
    {
        // The job leaves the queue before it runs, so a check that queues its successor leaves
        // just that successor in `pending`.
        auto job = std::move(pending.front().second);
        pending.pop_front();
        job();
    }
    QList<int> delays() const
    {
        QList<int> result;
        for (const auto& entry : pending)
            result.append(int(entry.first.count()));
        return result;
    }
    std::deque<std::pair<DragWatcher::Delay, std::function<void()>>> pending;
};
}

class TestDragWatcher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragged_data();
    void dragged();
    void decidesOncePerPress();
    void countAtPressStartsAtCreation();
    void startRetriesUntilWatching();
    void checkAfterRelease_data();
    void checkAfterRelease();
    void noCheckForPanelShownOnRequest();
    void staysThroughTheNextDrag();
    void waitsForLoadingDrops();
    void givesUpWaitingAfter120Tries();
    void dragFromOutside_data();
    void dragFromOutside();
    void outsideDragLeavesOrDrops_data();
    void outsideDragLeavesOrDrops();
    void nextOutsideDragRestartsTheLimit();

private:
    void setShelf(int items, bool pinned);
    // Shows the panel through a drag of a fresh press and releases the button.
    void dragAndRelease();

    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeDrags drags;
    FakePanel panel;
    Jobs jobs;
    // Declared last so that it is destroyed first: it works on the store, drags and panel above.
    std::unique_ptr<DragWatcher> watcher;
};

void TestDragWatcher::init()
{
    // Preferences outlast a test, and some data rows write this key; left in place it would decide
    // the next row.
    Preferences::open().remove(QStringLiteral("showOnDrag"));
    store = std::make_unique<Store>(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("items")));
    drags.available = true;
    // Must come before the watcher is made, which takes this count as its starting point.
    drags.count = 0;
    panel = FakePanel();
    jobs = Jobs();
    watcher = std::make_unique<DragWatcher>(*store, drags, panel,
        [this](DragWatcher::Delay delay, std::function<void()> job) { jobs.pending.emplace_back(delay, std::move(job)); });
    watcher->start();
}

void TestDragWatcher::cleanup()
{
    // The watcher goes before the store it was given.
    watcher.reset();
    store.reset();
    // The directory is shared by the tests, so the file is removed to let the next store start
    // without this one's shelf.
    QFile::remove(dir.filePath(QStringLiteral("Dovrel.json")));
}

void TestDragWatcher::setShelf(int items, bool pinned)
{
    // A copy: `shelf` refers into it, and the store sees nothing of the changes until setModel.
    // Items are added to those already there, so 0 items changes just the pin.
    ShelfModel model = store->model();
    Shelf& shelf = model.shelves[model.currentIndex()];
    shelf.pinned = pinned;
    for (int i = 0; i < items; ++i) {
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::Text;
        item.name = item.text = QStringLiteral("note %1").arg(i);
        shelf.items.append(item);
    }
    store->setModel(model);
}

void TestDragWatcher::dragAndRelease()
{
    drags.press();
    drags.dragAndDrop();
    drags.release();
}

void TestDragWatcher::dragged_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("dragAndDrop");
    QTest::addColumn<QVariant>("showOnDrag");
    QTest::addColumn<bool>("shows");

    QTest::newRow("drag-and-drop, panel hidden") << false << true << QVariant() << true;
    QTest::newRow("mouse drag without drag-and-drop") << false << false << QVariant() << false;
    QTest::newRow("panel already up") << true << true << QVariant() << false;
    QTest::newRow("showOnDrag true") << false << true << QVariant(true) << true;
    QTest::newRow("showOnDrag false") << false << true << QVariant(false) << false;
    // A settings file in text form gives the value back as a string, which must still switch the
    // showing off.
    QTest::newRow("showOnDrag false as the settings file reads it") << false << true << QVariant(QStringLiteral("false")) << false;
    // An int 0 would convert to false, yet a value that is neither a bool nor its text counts as
    // unset, so the panel shows.
    QTest::newRow("showOnDrag of another type") << false << true << QVariant(0) << true;
}

void TestDragWatcher::dragged()
{
    QFETCH(bool, visible);
    QFETCH(bool, dragAndDrop);
    QFETCH(QVariant, showOnDrag);
    QFETCH(bool, shows);
    // An invalid variant stands for an absent key, which init has already seen to.
    if (showOnDrag.isValid())
        Preferences::open().setValue(QStringLiteral("showOnDrag"), showOnDrag);
    // Set directly and not through show(), so that `shows` holds the watcher's calls alone.
    panel.visible = visible;

    drags.press();
    dragAndDrop ? drags.dragAndDrop() : drags.dragAgain();

    QCOMPARE(panel.shows, shows ? QList<bool> { true } : QList<bool> {});
    QCOMPARE(panel.autoShown(), shows);
}

void TestDragWatcher::decidesOncePerPress()
{
    drags.press();
    // A drag event with an unchanged count settles nothing: the same press can still turn into a
    // drag-and-drop, as it does next.
    drags.dragAgain();
    QVERIFY(panel.shows.isEmpty());
    drags.dragAndDrop();
    QCOMPARE(panel.shows.size(), 1);

    // Settled for this press, even once the panel is gone again.
    panel.hide();
    drags.dragAndDrop();
    drags.dragAgain();
    QCOMPARE(panel.shows.size(), 1);

    // A new press takes the present count, 2, as its base, so the drag-and-drop that raises it to
    // 3 is decided afresh.
    drags.press();
    drags.dragAndDrop();
    QCOMPARE(panel.shows.size(), 2);
}

void TestDragWatcher::countAtPressStartsAtCreation()
{
    // With no press yet, the count at creation serves as the base: 7 against 7 is no
    // drag-and-drop, 8 is. A base of 0 would show the panel at the first plain drag.
    drags.count = 7;
    DragWatcher late(*store, drags, panel, [](DragWatcher::Delay, std::function<void()>) { });
    // The watcher from init was made at count 0 and listens to the same drags, so it would take 7
    // for a drag-and-drop and show the panel itself.
    watcher.reset();
    late.start();

    drags.dragAgain();
    QVERIFY(panel.shows.isEmpty());
    drags.dragAndDrop();
    QCOMPARE(panel.shows, QList<bool> { true });
}

void TestDragWatcher::startRetriesUntilWatching()
{
    watcher.reset();
    drags.available = false;
    DragWatcher retried(*store, drags, panel, [this](DragWatcher::Delay delay, std::function<void()> job) {
        jobs.pending.emplace_back(delay, std::move(job));
    });
    retried.start();
    dragAndRelease();
    QVERIFY(panel.shows.isEmpty());

    drags.available = true;
    retried.start();
    // A start after a successful one must not listen twice. The single pending job below shows
    // that the release was heard once, and that the drag made before watching began queued
    // nothing.
    retried.start();
    dragAndRelease();
    QCOMPARE(panel.shows.size(), 1);
    QCOMPARE(jobs.pending.size(), size_t(1));
}

void TestDragWatcher::checkAfterRelease_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<bool>("requestedMeanwhile");
    QTest::addColumn<bool>("hides");

    QTest::newRow("empty unpinned shelf") << 0 << false << false << true;
    QTest::newRow("a drop added an item") << 1 << false << false << false;
    QTest::newRow("pinned empty shelf") << 0 << true << false << false;
    // show(false) on the visible panel clears `autoShown`, and the check leaves such a panel
    // alone.
    QTest::newRow("shown on request before the check") << 0 << false << true << false;
}

void TestDragWatcher::checkAfterRelease()
{
    QFETCH(int, items);
    QFETCH(bool, pinned);
    QFETCH(bool, requestedMeanwhile);
    QFETCH(bool, hides);

    dragAndRelease();
    QCOMPARE(jobs.delays(), QList<int> { 1500 });
    // Changed after the release, since the check goes by the shelf as it is when the job runs, not
    // when it was queued.
    setShelf(items, pinned);
    if (requestedMeanwhile)
        panel.show(false);
    jobs.runNext();

    QCOMPARE(panel.hides, hides ? 1 : 0);
    QCOMPARE(panel.isVisible(), !hides);
    QVERIFY(jobs.pending.empty());
}

void TestDragWatcher::noCheckForPanelShownOnRequest()
{
    panel.show(false);
    dragAndRelease();
    QVERIFY(jobs.pending.empty());
    // The one entry is the test's own show: a drag with the panel up adds none.
    QCOMPARE(panel.shows.size(), 1);
}

// A second drag begun before the first release's check keeps the panel until it ends.
void TestDragWatcher::staysThroughTheNextDrag()
{
    dragAndRelease();
    drags.press();
    drags.dragAndDrop();
    // The first release's check runs with the button down again. It neither hides the panel nor
    // queues another check, so the second release's job is the only one pending below.
    jobs.runNext();
    QCOMPARE(panel.hides, 0);
    QVERIFY(panel.autoShown());

    drags.release();
    QCOMPARE(jobs.delays(), QList<int> { 1500 });
    jobs.runNext();
    QCOMPARE(panel.hides, 1);
}

void TestDragWatcher::waitsForLoadingDrops()
{
    store->beginLoading();
    dragAndRelease();
    // Runs the check after 1500 and two repeats after 1000; each finds the store loading and
    // queues the next, so a third repeat is left.
    for (int i = 0; i < 3; ++i)
        jobs.runNext();
    QCOMPARE(jobs.delays(), QList<int> { 1000 });
    QCOMPARE(panel.hides, 0);

    // The end of loading hides nothing by itself; the repeat already queued does it when it runs.
    store->endLoading();
    jobs.runNext();
    QCOMPARE(panel.hides, 1);
    QVERIFY(jobs.pending.empty());
}

void TestDragWatcher::givesUpWaitingAfter120Tries()
{
    store->beginLoading();
    dragAndRelease();
    QList<int> delays;
    // Ends only because the watcher stops queueing. One job is pending at a time, so each round
    // appends one delay: 1500 once, then 1000 for each of 120 repeats, 121 in total.
    while (!jobs.pending.empty()) {
        delays.append(jobs.delays());
        jobs.runNext();
    }
    QCOMPARE(delays.size(), 121);
    QCOMPARE(delays.first(), 1500);
    QCOMPARE(delays.count(1000), 120);
    // Giving up leaves the panel on screen, because drops may still be loading.
    QCOMPARE(panel.hides, 0);
    QVERIFY(panel.autoShown());
}

void TestDragWatcher::dragFromOutside_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QVariant>("showOnDrag");
    QTest::addColumn<int>("items");
    QTest::addColumn<bool>("shows");
    QTest::addColumn<bool>("hidesAtTheLimit");

    QTest::newRow("empty shelf") << false << QVariant() << 0 << true << true;
    QTest::newRow("shelf with an item") << false << QVariant() << 1 << true << false;
    QTest::newRow("showOnDrag false") << false << QVariant(false) << 0 << false << false;
    QTest::newRow("panel shown on request") << true << QVariant() << 0 << false << false;
}

// Never released where the program can see it, the drag is given a time to reach the panel.
void TestDragWatcher::dragFromOutside()
{
    QFETCH(bool, visible);
    QFETCH(QVariant, showOnDrag);
    QFETCH(int, items);
    QFETCH(bool, shows);
    QFETCH(bool, hidesAtTheLimit);
    if (showOnDrag.isValid())
        Preferences::open().setValue(QStringLiteral("showOnDrag"), showOnDrag);
    panel.visible = visible;
    setShelf(items, false);

    drags.dragFromOutside();
    QCOMPARE(panel.shows, shows ? QList<bool> { true } : QList<bool> {});
    // The time limit is queued only for a panel this drag brought up, so one shown on request has
    // no job that could hide it.
    QCOMPARE(jobs.delays(), shows ? QList<int> { 4000 } : QList<int> {});
    while (!jobs.pending.empty())
        jobs.runNext();
    QCOMPARE(panel.hides, hidesAtTheLimit ? 1 : 0);
}

void TestDragWatcher::outsideDragLeavesOrDrops_data()
{
    QTest::addColumn<int>("itemsDropped");
    QTest::addColumn<bool>("hides");

    QTest::newRow("left the panel") << 0 << true;
    QTest::newRow("dropped an item there") << 1 << false;
}

// While the drag is over the panel no check takes it away; once it has left or dropped,
// the check comes as after a release.
void TestDragWatcher::outsideDragLeavesOrDrops()
{
    QFETCH(int, itemsDropped);
    QFETCH(bool, hides);

    drags.dragFromOutside();
    watcher->dragOverPanel(true);
    // Runs the limit of 4000 queued by the drag, which passes without effect while the drag is
    // over the panel.
    jobs.runNext();
    QCOMPARE(panel.hides, 0);

    setShelf(itemsDropped, false);
    // Leaving and dropping are reported alike; the shelf's content at the check tells them apart.
    watcher->dragOverPanel(false);
    QCOMPARE(jobs.delays(), QList<int> { 1500 });
    jobs.runNext();
    QCOMPARE(panel.hides, hides ? 1 : 0);
}

void TestDragWatcher::nextOutsideDragRestartsTheLimit()
{
    drags.dragFromOutside();
    drags.dragFromOutside();
    QCOMPARE(panel.shows, QList<bool> { true });
    QCOMPARE(jobs.delays(), (QList<int> { 4000, 4000 }));
    // The first drag's limit is out of date once a second drag has come, so it does nothing; the
    // second one's hides the panel.
    jobs.runNext();
    QCOMPARE(panel.hides, 0);
    jobs.runNext();
    QCOMPARE(panel.hides, 1);
}

// No display is needed, as the monitor and the panel are fakes.
QTEST_GUILESS_MAIN(TestDragWatcher)
#include "tst_DragWatcher.moc"
