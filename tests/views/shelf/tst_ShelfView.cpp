/*
 * Drives a real ShelfView in a window over a ViewFixture's store and compares what the widgets
 * show with what the store holds. A test first puts items or shelves into the fixture, then builds
 * a ShownView, then clicks, types or sends events to named child widgets. Effects are read back
 * from the view, from the store or from signal spies, so both directions are covered: user action
 * to store, and store change to view. The sort order is the one piece of state kept outside the
 * fixture, in the preferences, which is why it is removed before a test runs.
 */
#include "DragAllBar.h"
#include "DropHighlight.h"
#include "ItemList.h"
#include "SearchRow.h"
#include "ShelfView.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include "Preferences.h"
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// Keeps the order of the names, so the first name becomes the first stored item. The order tests
// below rely on this.
QList<ShelfItem> texts(const QStringList& names)
{
    QList<ShelfItem> items;
    for (const QString& name : names)
        items.append(ShelfFiles::textItem(name));
    return items;
}

// Reduces items to their names, so that a failed comparison prints readable lists instead of item
// structures.
QStringList names(const QList<ShelfItem>& items)
{
    QStringList shown;
    for (const ShelfItem& item : items)
        shown.append(item.name);
    return shown;
}

// Reads a menu without opening it. Emitting aboutToShow by hand runs whatever refreshes the menu
// before it opens. A separator without text becomes "-", while one that carries text is listed by
// that text.
QStringList titles(QMenu& menu)
{
    emit menu.aboutToShow();
    QStringList shown;
    for (QAction* action : menu.actions())
        shown.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
    return shown;
}

// Finds a descendant by object name and type. A wrong name or a wrong type both give null, and the
// callers use the result at once, so renaming a widget in the view means renaming it here too.
template <typename T = QWidget>
T* part(const QWidget& view, const char* name)
{
    return view.findChild<T*>(QLatin1String(name));
}

// Hands out a fresh QSettings for one expression. The temporary is destroyed at the end of that
// statement, which also writes its changes out. QSettings cannot be copied, so this return depends
// on the C++17 rule that builds the result in place.
QSettings settings()
{
    return Preferences::open();
}

// A view shown in its own window, as a host shows it.
struct ShownView {
    // Without onClose the view stands for a host that cannot hide it; with one, for a host that
    // can. The fixture has to be declared before this object, since the view works on the
    // fixture's store and intake until it is destroyed.
    explicit ShownView(ViewFixture& fixture, std::function<void()> onClose = {})
        : view(fixture.store, fixture.intake, std::move(onClose))
    {
        view.resize(240, 380);
        // The window has to be shown because isVisible() is false for the children of a hidden
        // window, which would make the visibility checks below meaningless.
        view.show();
    }
    ShelfView view;
};

// Clicks a row as a user would. The row counts in the list as shown, after filter and order, and
// has to lie inside the visible part of the list.
void pick(ShelfView& view, int row)
{
    auto* list = view.findChild<ItemList*>();
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    // The click goes to the viewport, not the list: item views take their mouse events there, and
    // visualRect() is in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
}

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// function of the same name, which then runs once per row.
class TestShelfView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theSearchRowNeedsFiveItems_data();
    void theSearchRowNeedsFiveItems();
    void theSearchRowStaysWhileItFilters();
    void aSearchThatMatchesNothing();
    void anEmptyShelfShowsTheHeaderAndTheEmptyStateOnly();
    void theShelfMenuListsTheShelves_data();
    void theShelfMenuListsTheShelves();
    void theShelfMenuSwitchesAndMakesShelves();
    void thePinButtonFlipsTheCurrentShelf_data();
    void thePinButtonFlipsTheCurrentShelf();
    void theHideButtonOnlyWhereTheHostCanHide();
    void theSelectButtonTurnsSelectionModeOnAndOff();
    void aShelfChangeEmptiesTheSelectionAndTheSearch();
    void bothViewsShareTheOrder();
    void aStoredOrderThatIsNoneOfTheFourListsNewestFirst();
    void aDropGoesToTheIntakeWithTheHighlightWhileItHovers();
    void aDragOfNothingUsableIsRefused();
    void theDragAllBarCountsEveryItemOfTheShelf();
};

// Runs before each test function and again before each row of a table. Without it the order chosen
// in bothViewsShareTheOrder() or the odd value stored by the test after it would decide how later
// lists are sorted.
void TestShelfView::init()
{
    settings().remove(QStringLiteral("sortOrder"));
}

void TestShelfView::theSearchRowNeedsFiveItems_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("searchRow");

    // The rows stand on both sides of the limit: four items leave the search row hidden, five
    // bring it out.
    QTest::newRow("4 items") << 4 << false;
    QTest::newRow("5 items") << 5 << true;
    QTest::newRow("6 items") << 6 << true;
}

void TestShelfView::theSearchRowNeedsFiveItems()
{
    QFETCH(int, count);
    QFETCH(bool, searchRow);
    ViewFixture fixture;
    QStringList all;
    // A count of 4 gives "item 0" to "item 3", so the names differ.
    for (int n = 0; n < count; ++n)
        all.append(QStringLiteral("item %1").arg(n));
    fixture.put(texts(all));
    ShownView shown(fixture);
    QCOMPARE(shown.view.findChild<SearchRow*>()->isVisible(), searchRow);
    QVERIFY(part(shown.view, "list")->isVisible());
}

void TestShelfView::theSearchRowStaysWhileItFilters()
{
    ViewFixture fixture;
    // Five items are the fewest that show the search row, so removing one later crosses the limit.
    fixture.put(texts({ "apple", "apricot", "banana", "cherry", "date" }));
    ShownView shown(fixture);
    auto* field = part<QLineEdit>(shown.view, "search");
    field->setText(QStringLiteral("ap"));
    // The list literal stands in its own parentheses because the preprocessor would otherwise
    // split QCOMPARE's arguments at the comma inside the braces.
    QCOMPARE(names(shown.view.listed()), (QStringList { "apple", "apricot" }));

    // Four items would not show the row, but its filter is in force and can be cleared there.
    ShelfModel model = fixture.store.model();
    // Takes away "date", which the filter does not match. The shelf drops from five items to four
    // while the filtered list stays the same.
    model.remove(model.shelves[0].items.last().id);
    fixture.store.setModel(model);
    QVERIFY(shown.view.findChild<SearchRow*>()->isVisible());
    QCOMPARE(names(shown.view.listed()), (QStringList { "apple", "apricot" }));

    // With the filter gone the count decides again: four items are too few, so the row goes and
    // the whole shelf is listed.
    field->clear();
    QVERIFY(!shown.view.findChild<SearchRow*>()->isVisible());
    QCOMPARE(shown.view.listed().size(), 4);
}

void TestShelfView::aSearchThatMatchesNothing()
{
    ViewFixture fixture;
    fixture.put(texts({ "one", "two", "three", "four", "five" }));
    ShownView shown(fixture);
    auto* noMatch = part<QLabel>(shown.view, "noMatch");
    // Checked before typing too, so that the later check proves the search brought the label out.
    QVERIFY(!noMatch->isVisible());

    part<QLineEdit>(shown.view, "search")->setText(QStringLiteral("abc"));
    QVERIFY(shown.view.listed().isEmpty());
    QVERIFY(noMatch->isVisible());
    QCOMPARE(noMatch->text(), QStringLiteral("Nothing matches \"abc\"."));
    // The bar still hands over the whole shelf.
    QVERIFY(part(shown.view, "dragAll")->isVisible());
    QCOMPARE(part<DragAllBar>(shown.view, "dragAll")->label(), QStringLiteral("Drag all (5)"));
}

void TestShelfView::anEmptyShelfShowsTheHeaderAndTheEmptyStateOnly()
{
    ViewFixture fixture;
    fixture.put(texts({ "only" }));
    ShownView shown(fixture);
    auto* selectionBar = new QWidget;
    shown.view.setSelectionBar(selectionBar);
    // Selection mode and a result message are switched on first, so the selection bar and the
    // result are known to be visible before the shelf is emptied. Otherwise finding them hidden
    // afterwards would prove nothing.
    part<QToolButton>(shown.view, "select")->click();
    shown.view.setResult(QStringLiteral("ZIP: added to the shelf."));
    QVERIFY(selectionBar->isVisible());
    QVERIFY(part(shown.view, "result")->isVisible());

    fixture.store.clear();
    // Emptying the shelf hides the selection bar but does not end selection mode; the last check
    // of this test depends on that.
    QVERIFY(shown.view.selecting());
    QVERIFY(part(shown.view, "emptyState")->isVisible());
    // The name is passed as the failure message, since the line number alone would not tell which
    // of the parts was still visible.
    for (const char* hidden : { "list", "noMatch", "dragAll", "result", "select", "clear" })
        QVERIFY2(!part(shown.view, hidden)->isVisible(), hidden);
    QVERIFY(!shown.view.findChild<SearchRow*>()->isVisible());
    QVERIFY(!selectionBar->isVisible());
    for (const char* shownPart : { "shelfMenu", "addNote", "pin" })
        QVERIFY2(part(shown.view, shownPart)->isVisible(), shownPart);

    // The bar comes back with the next item, selection mode still on.
    fixture.put(texts({ "again" }));
    QVERIFY(selectionBar->isVisible());
}

void TestShelfView::theShelfMenuListsTheShelves_data()
{
    QTest::addColumn<int>("shelves");
    QTest::addColumn<QStringList>("expected");

    // A title is the shelf's name with its item count. With a single shelf the menu has no entry
    // for deleting it.
    QTest::newRow("one shelf: no deleting")
        << 1 << QStringList { "Shelf (3)", "-", "New shelf", "Rename this shelf\u2026" };
    // The second shelf is empty and pinned, which gives "Work (0), pinned", and the delete entry
    // appears because another shelf would remain.
    QTest::newRow("two shelves")
        << 2 << QStringList { "Shelf (3)", "Work (0), pinned", "-", "New shelf", "Rename this shelf\u2026", "Delete this shelf" };
}

void TestShelfView::theShelfMenuListsTheShelves()
{
    QFETCH(int, shelves);
    QFETCH(QStringList, expected);
    ViewFixture fixture;
    fixture.put(texts({ "a", "b", "c" }));
    if (shelves == 2) {
        ShelfModel model = fixture.store.model();
        // The last argument makes the new shelf pinned, and the empty braces give it no items. The
        // current shelf stays the fixture's first one.
        model.shelves.append(ShelfFiles::shelf(QStringLiteral("Work"), {}, true));
        fixture.store.setModel(model);
    }
    ShownView shown(fixture);
    QCOMPARE(titles(*part<QToolButton>(shown.view, "shelfMenu")->menu()), expected);
}

void TestShelfView::theShelfMenuSwitchesAndMakesShelves()
{
    ViewFixture fixture;
    ShelfModel model = fixture.store.model();
    model.shelves.append(ShelfFiles::shelf(QStringLiteral("Work"), texts({ "w" }), false));
    fixture.store.setModel(model);
    ShownView shown(fixture);
    QMenu* menu = part<QToolButton>(shown.view, "shelfMenu")->menu();
    // Refreshes the menu on each call, because titles and entries change as shelves are added and
    // switched. It leaves the loop as soon as the action is triggered, so a menu rebuilt by that
    // action is not walked further. QFAIL returns from the lambda, not from the test.
    const auto choose = [menu](const QString& title) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action->trigger();
        QFAIL(qPrintable(title));
    };

    // The menu entry carries the count, while the button shows the bare name of the current shelf.
    choose(QStringLiteral("Work (1)"));
    QCOMPARE(fixture.store.shelf().name, QStringLiteral("Work"));
    QCOMPARE(part<QToolButton>(shown.view, "shelfMenu")->text(), QStringLiteral("Work"));

    // Choosing to delete emits a request with the shelf and leaves the store alone. The count
    // below confirms it: the first shelf, Work and the new one make three.
    QSignalSpy deleting(&shown.view, &ShelfView::deleteShelfRequested);
    choose(QStringLiteral("Delete this shelf"));
    QCOMPARE(deleting.size(), 1);
    QCOMPARE(deleting.first().first().value<Shelf>().name, QStringLiteral("Work"));

    choose(QStringLiteral("New shelf"));
    QCOMPARE(fixture.store.model().shelves.size(), 3);
    // A new shelf goes to the end of the list and becomes the current one at once.
    QCOMPARE(fixture.store.shelf().id, fixture.store.model().shelves.last().id);
}

void TestShelfView::thePinButtonFlipsTheCurrentShelf_data()
{
    // A row holds the starting state and the three texts that go with it: tool tip, accessible
    // name and accessible description.
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("hint");

    QTest::newRow("not pinned") << false << "Pin: keep this shelf after a restart" << "Pin this shelf" << "Keeps this shelf after a restart.";
    QTest::newRow("pinned") << true << "Pinned: kept after a restart" << "Pinned" << "Kept after a restart. Unpins the shelf.";
}

void TestShelfView::thePinButtonFlipsTheCurrentShelf()
{
    QFETCH(bool, pinned);
    QFETCH(QString, help);
    QFETCH(QString, label);
    QFETCH(QString, hint);
    ViewFixture fixture;
    ShelfModel model = fixture.store.model();
    model.shelves[0].pinned = pinned;
    // The state is set through the store before the view exists, so the first checks cover how the
    // button is set up, and the click covers how it is updated.
    fixture.store.setModel(model);
    ShownView shown(fixture);
    auto* pin = part<QToolButton>(shown.view, "pin");
    QCOMPARE(pin->toolTip(), help);
    QCOMPARE(pin->accessibleName(), label);
    QCOMPARE(pin->accessibleDescription(), hint);
    QCOMPARE(pin->isChecked(), pinned);

    // The click has to reach the store, and the button's checked state has to agree with it
    // afterwards. Starting from pinned, both end up false.
    pin->click();
    QCOMPARE(fixture.store.shelf().pinned, !pinned);
    QCOMPARE(pin->isChecked(), !pinned);
}

void TestShelfView::theHideButtonOnlyWhereTheHostCanHide()
{
    ViewFixture fixture;
    // Two views on the same store differ in just one thing, the callback, so the hide button's
    // visibility can depend on nothing else here.
    ShownView window(fixture);
    QVERIFY(!part(window.view, "hide")->isVisible());

    // Declared before the panel because the callback holds a reference to it for as long as the
    // panel lives.
    int hidden = 0;
    ShownView panel(fixture, [&hidden] { ++hidden; });
    auto* hide = part<QToolButton>(panel.view, "hide");
    QVERIFY(hide->isVisible());
    QCOMPARE(hide->toolTip(), QStringLiteral("Hide the shelf"));
    QCOMPARE(hide->accessibleName(), QStringLiteral("Hide the shelf"));
    hide->click();
    QCOMPARE(hidden, 1);
}

void TestShelfView::theSelectButtonTurnsSelectionModeOnAndOff()
{
    ViewFixture fixture;
    fixture.put(texts({ "a", "b" }));
    ShownView shown(fixture);
    auto* select = part<QToolButton>(shown.view, "select");
    QCOMPARE(select->toolTip(), QStringLiteral("Select several items"));
    QCOMPARE(select->accessibleName(), QStringLiteral("Select items"));

    select->click();
    QVERIFY(shown.view.selecting());
    QCOMPARE(select->toolTip(), QStringLiteral("Done selecting"));
    QCOMPARE(select->accessibleName(), QStringLiteral("Done selecting"));
    pick(shown.view, 1);
    // Row 1 is items[1] because newest first lists the items in the order they are stored.
    QCOMPARE(shown.view.selection(), QSet<QUuid> { fixture.store.shelf().items[1].id });
    // A second click on the same row takes it out of the selection again.
    pick(shown.view, 1);
    QVERIFY(shown.view.selection().isEmpty());
    // Picks a row once more, so that leaving selection mode has something to empty.
    pick(shown.view, 0);

    select->click();
    QVERIFY(!shown.view.selecting());
    QVERIFY(shown.view.selection().isEmpty());
}

void TestShelfView::aShelfChangeEmptiesTheSelectionAndTheSearch()
{
    ViewFixture fixture;
    fixture.put(texts({ "apple", "apricot", "banana", "cherry", "date" }));
    ShelfModel model = fixture.store.model();
    model.shelves.append(ShelfFiles::shelf(QStringLiteral("Work"), texts({ "w" }), false));
    fixture.store.setModel(model);
    ShownView shown(fixture);
    // The spy starts after the view is built and so counts just the shelf changes made below.
    QSignalSpy changes(&shown.view, &ShelfView::currentShelfChanged);
    part<QToolButton>(shown.view, "select")->click();
    // Picked before the search is typed. Row 0 is "apple", which the filter "ap" keeps in the
    // list.
    pick(shown.view, 0);
    part<QLineEdit>(shown.view, "search")->setText(QStringLiteral("ap"));
    QCOMPARE(shown.view.selection().size(), 1);

    // A change made elsewhere: another view, the tray menu.
    model = fixture.store.model();
    model.currentID = model.shelves[1].id;
    fixture.store.setModel(model);
    QCOMPARE(changes.size(), 1);
    QVERIFY(shown.view.selection().isEmpty());
    QVERIFY(shown.view.search().isEmpty());
    QVERIFY(part<QLineEdit>(shown.view, "search")->text().isEmpty());
    // The selected items and the search text go with the old shelf, but selection mode itself
    // carries over to the new one.
    QVERIFY(shown.view.selecting());
    QCOMPARE(names(shown.view.listed()), QStringList { "w" });

    // Changes to the same shelf keep what the user set up.
    pick(shown.view, 0);
    // Changing the items of the current shelf is not a shelf change: the signal count stays at one
    // and the picked item stays picked.
    fixture.put(texts({ "x" }));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(shown.view.selection().size(), 1);
}

void TestShelfView::bothViewsShareTheOrder()
{
    ViewFixture fixture;
    fixture.put(texts({ "b", "c", "a", "e", "d" }));
    // One view is set up like the panel, with a callback, and the other like a plain window, so
    // the order is shared across both kinds of host.
    ShownView panel(fixture, [] { });
    ShownView window(fixture);
    QMenu* order = panel.view.findChild<SearchRow*>()->orderMenu();
    QCOMPARE(titles(*order), (QStringList { "Newest first", "Oldest first", "By name", "By kind" }));

    // Actions are addressed by position: 0 is newest first, 1 oldest first, 2 by name and 3 by
    // kind. The comparison of titles above pins these positions down.
    order->actions().at(2)->trigger();
    QCOMPARE(names(window.view.listed()), (QStringList { "a", "b", "c", "d", "e" }));
    QCOMPARE(names(panel.view.listed()), (QStringList { "a", "b", "c", "d", "e" }));
    QCOMPARE(settings().value(QStringLiteral("sortOrder")).toString(), QStringLiteral("name"));
    // The other view's menu has to follow too, or its tick would contradict its list.
    QVERIFY(window.view.findChild<SearchRow*>()->orderMenu()->actions().at(2)->isChecked());

    // Now the other way round, from window to panel. Oldest first is the stored order reversed: b,
    // c, a, e, d becomes d, e, a, c, b.
    window.view.findChild<SearchRow*>()->orderMenu()->actions().at(1)->trigger();
    QCOMPARE(names(panel.view.listed()), (QStringList { "d", "e", "a", "c", "b" }));
}

void TestShelfView::aStoredOrderThatIsNoneOfTheFourListsNewestFirst()
{
    // Stored before the view is built, so the view meets the unknown value when it starts.
    settings().setValue(QStringLiteral("sortOrder"), QStringLiteral("size"));
    ViewFixture fixture;
    fixture.put(texts({ "b", "c", "a", "e", "d" }));
    ShownView shown(fixture);
    QCOMPARE(names(shown.view.listed()), (QStringList { "b", "c", "a", "e", "d" }));
    QVERIFY(shown.view.findChild<SearchRow*>()->orderMenu()->actions().at(0)->isChecked());
    // Falling back to newest first leaves the stored value as it was; the view does not write its
    // own choice over it.
    QCOMPARE(settings().value(QStringLiteral("sortOrder")).toString(), QStringLiteral("size"));
}

void TestShelfView::aDropGoesToTheIntakeWithTheHighlightWhileItHovers()
{
    ViewFixture fixture;
    ShownView shown(fixture);
    auto* highlight = shown.view.findChild<DropHighlight*>();
    // The events below keep a pointer to this data without owning it, so it has to outlive them.
    QMimeData data;
    data.setText(QStringLiteral("a note from elsewhere"));
    const QPoint inside(120, 200);

    // The source offers both copy and move. The view has to settle on copy, because a source that
    // is told "move" may delete its original.
    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&shown.view, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QVERIFY(highlight->isVisible());
    QDragLeaveEvent leave;
    QApplication::sendEvent(&shown.view, &leave);
    QVERIFY(!highlight->isVisible());

    // The leave event ended the first drag, so a new enter has to come before the drop. It also
    // brings the highlight back, which gives the drop something to hide.
    QApplication::sendEvent(&shown.view, &enter);
    QDropEvent drop(inside, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QSignalSpy changed(&fixture.store, &Store::changed);
    QApplication::sendEvent(&shown.view, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QVERIFY(!highlight->isVisible());
    // Keeps the event loop running and checks again until the item is there or the time is up, so
    // an item that arrives after the drop event has returned still counts.
    QTRY_COMPARE(fixture.store.shelf().items.size(), 1);
    QCOMPARE(fixture.store.shelf().items.first().text, QStringLiteral("a note from elsewhere"));
    QCOMPARE(names(shown.view.listed()), QStringList { "a note from elsewhere" });
}

void TestShelfView::aDragOfNothingUsableIsRefused()
{
    ViewFixture fixture;
    ShownView shown(fixture);
    QMimeData data;
    // This is the only format in the data: no text, no links and no picture beside it. The content
    // does not matter to the test.
    data.setData(QStringLiteral("application/x-qt-windows-mime;value=\"Private\""), "x");
    QDragEnterEvent enter(QPoint(120, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&shown.view, &enter);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!shown.view.findChild<DropHighlight*>()->isVisible());
}

void TestShelfView::theDragAllBarCountsEveryItemOfTheShelf()
{
    ViewFixture fixture;
    fixture.put(texts({ "a", "b", "c" }));
    ShownView shown(fixture);
    auto* bar = part<DragAllBar>(shown.view, "dragAll");
    // The number in the label and in the description is the count of items on the shelf. The
    // search test above shows that a filter does not lower it.
    QCOMPARE(bar->label(), QStringLiteral("Drag all (3)"));
    QCOMPARE(bar->accessibleName(), QStringLiteral("Drag all items"));
    QCOMPARE(bar->accessibleDescription(), QStringLiteral("Drag to hand over all 3 items on the shelf at once."));
    // Measured in a shown view, so this is the height the layout gives the bar, not its height
    // before layout.
    QCOMPARE(bar->height(), 30);
}

// Supplies main() with an application object. The moc file has to be included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestShelfView)
#include "tst_ShelfView.moc"
