/*
 * Checks the question asked before a shelf is emptied or deleted, from its wording to its effect
 * on the store. Most tests build a fixture with a store, add a second shelf where one is needed,
 * and put a Confirmation on that store. A question is raised with ask or askToDelete, then
 * answered through the bar's buttons or by calling perform directly. The outcome is read back from
 * the store's model and from whether a question is still open.
 */
#include "Ask.h"
#include "ConfirmBar.h"
#include "Confirmation.h"
#include "ViewFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// The current shelf's items and a second shelf holding `other` items.
QUuid addShelf(Store& store, int other)
{
    // Works on a copy of the model and hands it back in one setModel call. The current shelf is
    // set back to the earlier one, so store.shelf() and fixture.put keep meaning the first shelf,
    // and the new one sits at index 1 of a fresh store.
    ShelfModel model = store.model();
    const QUuid current = model.shelves[model.currentIndex()].id;
    const QUuid added = model.newShelf();
    model.shelves.last().items = ViewFixture::texts(other);
    model.currentID = current;
    store.setModel(model);
    return added;
}

bool hasShelf(const Store& store, const QUuid& id)
{
    for (const Shelf& shelf : store.model().shelves)
        if (shelf.id == id)
            return true;
    return false;
}
}

class TestConfirmation : public QObject {
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("action");
        QTest::newRow("clear 1") << true << 1 << "Remove the 1 item on this shelf?" << "Remove all";
        QTest::newRow("clear 4") << true << 4 << "Remove all 4 items on this shelf?" << "Remove all";
        QTest::newRow("delete 1") << false << 1 << "Delete this shelf and its 1 item?" << "Delete the shelf";
        QTest::newRow("delete 7") << false << 7 << "Delete this shelf and its 7 items?" << "Delete the shelf";
    }

    void titles()
    {
        QFETCH(bool, clear);
        QFETCH(int, count);
        // A random id will do for the delete rows, since the expected titles depend on the count
        // alone.
        const Ask ask = clear ? Ask::clear(count) : Ask::deleteShelf(QUuid::createUuid(), count);
        QTEST(ask.title(), "title");
        QTEST(ask.actionTitle(), "action");
    }

    void theBarShowsTheQuestionAndCarriesItOut()
    {
        ViewFixture fixture;
        const QUuid other = addShelf(fixture.store, 7);
        Confirmation confirmation(fixture.store);
        QWidget view;
        auto* bar = new ConfirmBar(confirmation, &view);
        view.show();
        // The window is already shown here, so a hidden bar means that it hides itself while no
        // question is open.
        QVERIFY(!bar->isVisible());

        Shelf shelf = fixture.store.model().shelves[1];
        confirmation.askToDelete(shelf);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->findChild<QLabel*>("question")->text(), QString("Delete this shelf and its 7 items?"));
        auto* action = bar->findChild<QPushButton*>("confirm");
        QCOMPARE(action->text(), QString("Delete the shelf"));
        // Asking alone must not delete anything; the shelf goes only with the click below.
        QVERIFY(hasShelf(fixture.store, other));
        action->click();
        QVERIFY(!hasShelf(fixture.store, other));
        QVERIFY(!confirmation.asking());
        QVERIFY(!bar->isVisible());
    }

    void cancelChangesNothing()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(4));
        Confirmation confirmation(fixture.store);
        QWidget view;
        auto* bar = new ConfirmBar(confirmation, &view);
        view.show();
        // Taken after the four items are put in place, so the comparison at the end covers the
        // whole model and not just the item count.
        const ShelfModel before = fixture.store.model();
        confirmation.ask(Ask::clear(4));
        QCOMPARE(bar->findChild<QPushButton*>("confirm")->text(), QString("Remove all"));
        bar->findChild<QToolButton*>("cancel")->click();
        QVERIFY(!confirmation.asking());
        QVERIFY(!bar->isVisible());
        QCOMPARE(fixture.store.model(), before);
    }

    void anEmptyShelfIsDeletedAtOnce()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(2));
        // With no items there is nothing to lose, so askToDelete removes the shelf itself instead
        // of opening a question.
        const QUuid empty = addShelf(fixture.store, 0);
        Confirmation confirmation(fixture.store);
        QSignalSpy changed(&confirmation, &Confirmation::changed);
        confirmation.askToDelete(fixture.store.model().shelves[1]);
        QVERIFY(!hasShelf(fixture.store, empty));
        QVERIFY(!confirmation.asking());
        // No change signal at all means a bar listening to it would not flash up for a moment. The
        // two items on the current shelf must survive as well.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(fixture.store.shelf().items.size(), 2);
    }

    void itemsDroppedWhileAskingAreClearedToo()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(2));
        Confirmation confirmation(fixture.store);
        confirmation.ask(Ask::clear(int(fixture.store.shelf().items.size())));
        // The shelf now holds 1 + 2 = 3 items, while the open question keeps the count it was
        // asked with, 2. Performing it empties the shelf as it is then, so the third item goes
        // too.
        fixture.put({ ShelfFiles::textItem("dropped meanwhile") });
        QCOMPARE(confirmation.asking()->title(), QString("Remove all 2 items on this shelf?"));
        confirmation.perform(*confirmation.asking());
        QVERIFY(fixture.store.shelf().items.isEmpty());
        QVERIFY(!confirmation.asking());
    }

    void anotherQuestionReplacesTheFirst()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(3));
        const QUuid other = addShelf(fixture.store, 5);
        Confirmation confirmation(fixture.store);
        confirmation.ask(Ask::clear(3));
        confirmation.askToDelete(fixture.store.model().shelves[1]);
        // Only one question is open at a time: the later one, with its own shelf and count of 5,
        // takes the place of clearing 3.
        QCOMPARE(*confirmation.asking(), Ask::deleteShelf(other, 5));
    }

    void deletingAShelfAlreadyGoneLeavesTheRest()
    {
        ViewFixture fixture;
        fixture.put(ViewFixture::texts(1));
        const QUuid other = addShelf(fixture.store, 2);
        Confirmation confirmation(fixture.store);
        confirmation.askToDelete(fixture.store.model().shelves[1]);
        // Deletes the shelf behind the question's back. The question stays open, which the
        // dereference of asking() below relies on, and performing it must change nothing and still
        // close it.
        fixture.store.deleteShelf(other);
        const ShelfModel before = fixture.store.model();
        confirmation.perform(*confirmation.asking());
        QCOMPARE(fixture.store.model(), before);
        QVERIFY(!confirmation.asking());
    }
};

QTEST_MAIN(TestConfirmation)
#include "tst_Confirmation.moc"
