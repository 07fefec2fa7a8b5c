/*
 * Checks the dialogs for renaming items and shelves, editing texts and adding notes. Each test
 * puts items on a store's shelf, opens a dialog through ShelfDialogs, and types and clicks in the
 * dialog that current() returns. What counts is the store afterwards: Save or Add changes it,
 * while Cancel or being replaced by another dialog leaves it as it was. A dialog can outlive its
 * closing for a moment, so tests that wait for it to go let the event loop run.
 */
#include "ShelfDialogs.h"
#include "TextDialog.h"
#include "ViewFixture.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Finds the button by its visible text, so the wording is tested along the way. A missing one ends
// the whole run with qFatal, which is why callers use the result without checking it.
QPushButton* button(TextDialog* dialog, const QString& title)
{
    for (QAbstractButton* found : dialog->findChild<QDialogButtonBox*>()->buttons())
        if (found->text() == title)
            return qobject_cast<QPushButton*>(found);
    qFatal("no button %s", qPrintable(title));
}

// Looks on the current shelf only and gives a default item if the id is not there. Searching by id
// also shows that an edit keeps the item's identity.
ShelfItem onShelf(const Store& store, const QUuid& id)
{
    for (const ShelfItem& item : store.shelf().items)
        if (item.id == id)
            return item;
    return {};
}
}

class TestShelfDialogs : public QObject {
    Q_OBJECT

private slots:
    void words_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("prefilled");
        QTest::newRow("file") << int(ItemKind::File) << "Name on the shelf" << "Name"
                              << "Only the name shown on the shelf changes; the file itself keeps its name." << "Shown name";
        QTest::newRow("link") << int(ItemKind::Link) << "Edit" << "Text" << "Change the text or link." << "https://example.org/a";
        QTest::newRow("text") << int(ItemKind::Text) << "Edit" << "Text" << "Change the text or link." << "some text";
    }

    void words()
    {
        QFETCH(int, kind);
        ViewFixture fixture;
        // Starts as a file item and is swapped for the link and text rows. The shown name differs
        // from report.pdf, so the prefilled text must come from the item's name and not from its
        // path.
        ShelfItem item = ShelfFiles::fileItem(fixture.file("report.pdf"));
        item.name = "Shown name";
        if (ItemKind(kind) == ItemKind::Link)
            item = ViewFixture::link("https://example.org/a");
        if (ItemKind(kind) == ItemKind::Text)
            item = ShelfFiles::textItem("some text");
        fixture.put({ item });
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.startRename(item);
        TextDialog* dialog = dialogs.current();
        QVERIFY(dialog && dialog->isVisible());
        QTEST(dialog->windowTitle(), "title");
        QTEST(dialog->findChild<QLabel*>("message")->text(), "message");
        QTEST(dialog->text(), "prefilled");
        QTEST(dialog->findChild<QLabel*>("label")->text(), "label");
        // The helper ends the run if the button is missing, so these two lines check the button
        // texts.
        QVERIFY(button(dialog, "Save"));
        QVERIFY(button(dialog, "Cancel"));
    }

    void renamingAFileChangesOnlyItsNameOnTheShelf()
    {
        ViewFixture fixture;
        const QString path = fixture.file("holiday/IMG_0001.jpg", "pixels");
        const ShelfItem item = ShelfFiles::fileItem(path);
        // The second item is there to show that a rename leaves its neighbours alone.
        fixture.put({ item, ShelfFiles::textItem("other") });
        const ShelfModel before = fixture.store.model();
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.startRename(item);
        dialogs.current()->setText("Beach");
        button(dialogs.current(), "Save")->click();

        // The expected item is the old one with nothing but its name replaced, so a change to any
        // other compared field fails the test.
        ShelfItem expected = item;
        expected.name = "Beach";
        QCOMPARE(onShelf(fixture.store, item.id), expected);
        QCOMPARE(fixture.store.shelf().items[1], before.shelves[0].items[1]);
        QVERIFY(QFileInfo::exists(path));
        // The folder must hold exactly the original file, neither renamed nor joined by a copy
        // called Beach.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList("IMG_0001.jpg"));
    }

    // A link's address and a text, line breaks and all, are shown as they are and saved as typed.
    void editingChangesTheText_data()
    {
        QTest::addColumn<ShelfItem>("item");
        QTest::addColumn<QString>("typed");
        QTest::newRow("link") << ViewFixture::link("https://example.org/a") << "https://example.org/b";
        QTest::newRow("text with line breaks") << ShelfFiles::textItem("first\n\nthird") << "first\nsecond\n\nthird";
    }

    void editingChangesTheText()
    {
        QFETCH(ShelfItem, item);
        QFETCH(QString, typed);
        ViewFixture fixture;
        fixture.put({ item });
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.startRename(item);
        // The dialog must open with the item's exact text; for the second row that includes the
        // empty line between "first" and "third".
        QCOMPARE(dialogs.current()->text(), item.text);
        dialogs.current()->setText(typed);
        button(dialogs.current(), "Save")->click();
        QCOMPARE(onShelf(fixture.store, item.id).text, typed);
    }

    void cancelChangesNothing()
    {
        ViewFixture fixture;
        const ShelfItem item = ShelfFiles::fileItem(fixture.file("a.txt"));
        fixture.put({ item });
        const ShelfModel before = fixture.store.model();
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.startRename(item);
        dialogs.current()->setText("changed");
        button(dialogs.current(), "Cancel")->click();
        QCOMPARE(fixture.store.model(), before);
        // The dialog may not be gone as soon as the click returns, so this keeps the event loop
        // running until current() is null.
        QTRY_VERIFY(!dialogs.current());
    }

    void aNoteTypedAsAWebAddressStaysText()
    {
        ViewFixture fixture;
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.addNote();
        TextDialog* dialog = dialogs.current();
        QCOMPARE(dialog->windowTitle(), QString("Add a text note"));
        QCOMPARE(dialog->findChild<QLabel*>("label")->text(), QString("Text, a link or a snippet"));
        QVERIFY(dialog->text().isEmpty());
        // Looks like a link, yet what is typed as a note has to be stored as text, word for word.
        dialog->setText("https://example.org/agenda");
        button(dialog, "Add")->click();
        const ShelfItem note = fixture.store.shelf().items.first();
        QCOMPARE(note.kind, ItemKind::Text);
        QCOMPARE(note.text, QString("https://example.org/agenda"));

        // A second dialog must start empty and not with the note just added. Cancelling it leaves
        // the shelf at one item.
        dialogs.addNote();
        QVERIFY(dialogs.current()->text().isEmpty());
        dialogs.current()->setText("not added");
        button(dialogs.current(), "Cancel")->click();
        QCOMPARE(fixture.store.shelf().items.size(), 1);
    }

    void renamingTheShelf()
    {
        ViewFixture fixture;
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.renameShelf();
        QCOMPARE(dialogs.current()->windowTitle(), QString("Rename this shelf"));
        QCOMPARE(dialogs.current()->text(), QString("Shelf"));
        // The spaces at both ends are dropped on saving, so the shelf is called "Work".
        dialogs.current()->setText("  Work  ");
        button(dialogs.current(), "Save")->click();
        QCOMPARE(fixture.store.shelf().name, QString("Work"));
    }

    void aNewDialogReplacesTheOpenOne()
    {
        ViewFixture fixture;
        const ShelfItem item = ShelfFiles::textItem("a");
        fixture.put({ item });
        const ShelfModel before = fixture.store.model();
        QWidget view;
        ShelfDialogs dialogs(fixture.store, &view);
        dialogs.startRename(item);
        // A QPointer turns null when the dialog is destroyed, so it can be watched without ever
        // touching a deleted object.
        const QPointer<TextDialog> first = dialogs.current();
        dialogs.renameShelf();
        // The new dialog is current at once, while the old one may be deleted a little later;
        // hence the plain check here and the waiting one below. Neither has been saved, so the
        // model must be unchanged.
        QVERIFY(dialogs.current() != first);
        QTRY_VERIFY(!first);
        QCOMPARE(fixture.store.model(), before);
    }
};

QTEST_MAIN(TestShelfDialogs)
#include "tst_ShelfDialogs.moc"
