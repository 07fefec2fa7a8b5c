/*
 * Drives a ShelfView and its ShelfConversations through button clicks, selections and emitted
 * signals, then checks what is on screen and what is left in the store. Each test fills a
 * ViewFixture's store and builds a Shown on top of it; the fixture comes first because the view
 * and the conversations work on its store. Widgets are looked up by object name, so a name used
 * here must match the one set on the widget. Tests that compare positions call settle() before
 * they measure.
 */
#include "Confirmation.h"
#include "ItemList.h"
#include "Preview.h"
#include "ResultMessage.h"
#include "SearchRow.h"
#include "SelectionBar.h"
#include "ShelfConversations.h"
#include "ShelfDialogs.h"
#include "ShelfView.h"
#include "ViewFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {
// Brings the layout up to date so that positions read afterwards are final. Without it a test
// could measure widgets where they stood before the last change.
void settle()
{
    // A null receiver means the waiting layout requests of all objects are delivered now. The
    // event loop run that follows handles what those layouts have posted in turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
}

// A view with its conversations, shown as a host shows it.
struct Shown {
    // Declared before the conversations because members are initialised in this order and the
    // conversations are built from the view.
    ShelfView view;
    ShelfConversations* conversations;

    explicit Shown(ViewFixture& fixture)
        : view(fixture.store, fixture.intake)
        , conversations(new ShelfConversations(view, fixture.store))
    {
        // Sized before it is shown, so the first layout is already made for 240 by 380.
        view.resize(240, 380);
        view.show();
    }

    QWidget* part(const char* name) { return view.findChild<QWidget*>(QLatin1String(name)); }
    // Both the type and the object name must match; otherwise findChild gives null, and callers
    // use the result directly.
    QToolButton* button(const char* name) { return view.findChild<QToolButton*>(QLatin1String(name)); }
    QString count() { return view.findChild<QLabel*>(QStringLiteral("count"))->text(); }
    QWidget* bar() { return &conversations->selectionBar(); }

    void selectMode() { button("select")->click(); }
    // Replaces the selection with the first `count` listed items, without any mouse events. It
    // reads listed(), so an active search narrows the choice, and mid() stops at the end: pick(5)
    // on three rows picks three.
    void pick(int count)
    {
        QSet<QUuid> picked;
        for (const ShelfItem& item : view.listed().mid(0, count))
            picked.insert(item.id);
        view.setSelection(picked);
    }
};
}

class TestShelfConversations : public QObject {
    Q_OBJECT

private slots:
    // At the panel's first width and at its smallest, every action of the bar is seen
    // whole: none is cut off or waits behind a strip that scrolls.
    void everyActionIsSeenAtThePanelsWidths_data()
    {
        QTest::addColumn<int>("width");
        // This is the width Shown starts with, so only the 200 row really changes the size.
        QTest::newRow("240 points") << 240;
        QTest::newRow("200 points") << 200;
    }

    void everyActionIsSeenAtThePanelsWidths()
    {
        QFETCH(int, width);
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        Shown shown(fixture);
        shown.view.resize(width, 380);
        shown.selectMode();
        // The actions appear once something is picked, so an empty selection would leave nothing
        // to measure.
        shown.pick(1);
        settle();
        for (const char* name : { "zip", "pdf", "pictures", "copy", "remove" }) {
            QToolButton* action = shown.button(name);
            QVERIFY2(action->isVisible(), name);
            // isVisible() stays true for a button that is partly clipped by a parent. The visible
            // region shrinks in that case: a 40 wide button cut by 10 gives a 30 wide region,
            // which differs from rect().
            QVERIFY2(action->visibleRegion().boundingRect() == action->rect(), name);
            // Button and bar have different parents, so both are mapped into the view's
            // coordinates before they are compared.
            const QRect inView(action->mapTo(&shown.view, QPoint(0, 0)), action->size());
            QVERIFY2(shown.view.rect().contains(inView), name);
            QVERIFY2(QRect(shown.bar()->mapTo(&shown.view, QPoint(0, 0)), shown.bar()->size()).contains(inView), name);
        }
    }

    // Picking the first item shows the actions; the rows stay where they were, so the next
    // click lands on the row it was meant for.
    void theRowsStayWhereTheyAreWhenTheFirstItemIsPicked()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        Shown shown(fixture);
        shown.selectMode();
        settle();
        auto* list = shown.view.findChild<ItemList*>();
        // visualRect() is relative to the viewport, so it would not change if the whole list were
        // pushed down. Mapping the corner to the view catches that as well as scrolling.
        const auto rowTop = [&](int row) {
            return list->viewport()->mapTo(&shown.view, list->visualRect(list->model()->index(row, 0)).topLeft());
        };
        const QPoint second = rowTop(1);
        // Item views receive the mouse on their viewport, so the click goes there and not to the
        // list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(0, 0)).center());
        settle();
        QCOMPARE(shown.view.selection().size(), 1);
        QCOMPARE(rowTop(1), second);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(1, 0)).center());
        // A selection of two shows that the click reached row 1; landing on row 0 again could not
        // have added a second item.
        QCOMPARE(shown.view.selection().size(), 2);
    }

    void pickingShowsInTheBar()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        Shown shown(fixture);
        QVERIFY(!shown.bar()->isVisible());
        shown.selectMode();
        QVERIFY(shown.bar()->isVisible());
        QCOMPARE(shown.count(), QString("Tap items to pick them"));
        QCOMPARE(shown.button("allOrNone")->text(), QString("All"));
        // The same button works both ways: with nothing picked it picks all three, and once all
        // are picked it reads "None" and clears them.
        shown.button("allOrNone")->click();
        QCOMPARE(shown.count(), QString("3 picked"));
        QCOMPARE(shown.button("allOrNone")->text(), QString("None"));
        shown.button("allOrNone")->click();
        QVERIFY(shown.view.selection().isEmpty());
        QCOMPARE(shown.button("allOrNone")->text(), QString("All"));
    }

    void allPicksWhatTheSearchHidesToo()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(6));
        Shown shown(fixture);
        // The items are "text 0" to "text 5", so this matches exactly one. With eleven items "text
        // 10" would match too and the next check would fail.
        shown.view.findChild<SearchRow*>()->field()->setText("text 1");
        QCOMPARE(shown.view.listed().size(), 1);
        shown.selectMode();
        shown.button("allOrNone")->click();
        // The list shows one row, yet all six items of the shelf are picked.
        QCOMPARE(shown.view.selection().size(), 6);
        QCOMPARE(shown.count(), QString("6 picked"));
    }

    void removeKeepsSelectionModeOn()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        Shown shown(fixture);
        shown.selectMode();
        shown.pick(2);
        shown.button("remove")->click();
        // Three items less the two picked leaves one. The selection must be empty afterwards, so
        // that no removed item is still counted as picked.
        QCOMPARE(fixture.store.shelf().items.size(), 1);
        QVERIFY(shown.view.selecting());
        QVERIFY(shown.view.selection().isEmpty());
        QVERIFY(shown.bar()->isVisible());
        QCOMPARE(shown.count(), QString("Tap items to pick them"));

        // The last item goes: the empty state replaces the bar, which returns with the next item.
        shown.pick(1);
        shown.button("remove")->click();
        QVERIFY(fixture.store.shelf().items.isEmpty());
        QVERIFY(!shown.bar()->isVisible());
        fixture.put(ViewFixture::texts(1));
        // Selection mode outlived the empty shelf: nobody clicked "select" again, only an item was
        // added.
        QVERIFY(shown.bar()->isVisible());
        QVERIFY(shown.view.selecting());
    }

    void copyPutsThePickedItemsOnTheClipboard()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        Shown shown(fixture);
        shown.selectMode();
        shown.button("allOrNone")->click();
        shown.button("copy")->click();
        // The selection is a set of ids without an order, so this also checks that the lines
        // follow the order of the shelf.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("text 0\ntext 1\ntext 2"));
        // Copying only reads the picked items and leaves them picked.
        QCOMPARE(shown.view.selection().size(), 3);
    }

    void aShelfChangeRemovesTheQuestionAndChangesNothing()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(4));
        Shown shown(fixture);
        shown.button("clear")->click();
        auto* question = shown.view.findChild<QLabel*>("question");
        QVERIFY(question->isVisible());
        QCOMPARE(question->text(), QString("Remove all 4 items on this shelf?"));

        // Works on a copy of the model and sets it back whole. The added shelf has nothing to do
        // with the four items asked about, yet the change alone must withdraw the question.
        ShelfModel model = fixture.store.model();
        model.newShelf();
        fixture.store.setModel(model);
        QVERIFY(!shown.conversations->confirmation().asking());
        QVERIFY(!question->isVisible());
        // Read by index, so the check holds whichever shelf is current after newShelf().
        QCOMPARE(fixture.store.model().shelves[0].items.size(), 4);
    }

    void clearingAsksThenEmptiesTheShelf()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(1));
        Shown shown(fixture);
        shown.button("clear")->click();
        // A single item has its own wording; the plural form is checked with four items above.
        QCOMPARE(shown.view.findChild<QLabel*>("question")->text(), QString("Remove the 1 item on this shelf?"));
        shown.view.findChild<QPushButton*>("confirm")->click();
        QVERIFY(fixture.store.shelf().items.isEmpty());
    }

    void aZipFromTheBarShowsItsOutcomeInTheResultLine()
    {
        ViewFixture fixture;
        fixture.put({ ShelfFiles::fileItem(fixture.file("report.pdf", "%PDF")) });
        Shown shown(fixture);
        shown.selectMode();
        shown.pick(1);
        shown.button("zip")->click();
        // The archive is not expected to be ready when click() returns, so the result is polled
        // while the event loop runs.
        QTRY_COMPARE(shown.view.result(), QString("ZIP: added to the shelf."));
        // The archive takes its name from the one picked file, report.pdf becoming report.zip, and
        // stands first on the shelf.
        QCOMPARE(fixture.store.shelf().items.first().name, QString("report.zip"));
        QVERIFY(shown.view.findChild<QLabel*>("result")->isVisible());
    }

    void theViewsRequestsReachTheDialogsAndThePreview()
    {
        ViewFixture fixture;
        const ShelfItem file = ShelfFiles::fileItem(fixture.file("a.txt"));
        fixture.put({ file, ShelfFiles::textItem("note") });
        Shown shown(fixture);
        // The signals are emitted directly, so this covers the wiring from the view to the
        // dialogs, not the gestures that lead to it.
        emit shown.view.renameRequested(file);
        QVERIFY(shown.conversations->dialogs().current());
        QCOMPARE(shown.conversations->dialogs().current()->windowTitle(), QString("Name on the shelf"));
        // Each dialog is dismissed before the next request, so current() can only be the one just
        // asked for.
        shown.conversations->dialogs().current()->reject();
        emit shown.view.noteRequested();
        QCOMPARE(shown.conversations->dialogs().current()->windowTitle(), QString("Add a text note"));
        shown.conversations->dialogs().current()->reject();
        emit shown.view.renameShelfRequested();
        QCOMPARE(shown.conversations->dialogs().current()->windowTitle(), QString("Rename this shelf"));
        shown.conversations->dialogs().current()->reject();

        emit shown.view.previewRequested(file.path, shown.view.listed());
        QVERIFY(shown.conversations->preview().isVisible());
        // Two items are listed, but the text note has no file to show, so only the file's path
        // reaches the preview.
        QCOMPARE(shown.conversations->preview().list(), QStringList(file.path));
    }
};

QTEST_MAIN(TestShelfConversations)
#include "tst_ShelfConversations.moc"
