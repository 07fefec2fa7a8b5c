/*
 * Checks what the bar shows and which buttons it allows for a given choice, and what its buttons
 * and menu signal when used. The bar is told the chosen items and two numbers, and the tests find
 * its parts by object name, so those names belong to what they rely on. No action runs here: the
 * signals are caught by spies. The last test covers the step before the bar, turning a set of
 * picked ids into a list of items.
 */
#include "Chosen.h"
#include "SelectionBar.h"
#include "ShelfFiles.h"

#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
ShelfItem file(const QString& name)
{
    // The path is only made up, so the tests on the buttons rest on the file's name and not on its
    // content.
    return ShelfFiles::fileItem(QStringLiteral("/somewhere/") + name);
}

QList<ShelfItem> items(const QStringList& names)
{
    QList<ShelfItem> made;
    // A name with a dot becomes a file and one without becomes a text, so a row of plain names can
    // mix both kinds.
    for (const QString& name : names)
        made.append(name.contains(u'.') ? file(name) : ShelfFiles::textItem(name));
    return made;
}
}

class TestSelectionBar : public QObject {
    Q_OBJECT

    QToolButton* button(SelectionBar& bar, const QString& name)
    {
        auto* found = bar.findChild<QToolButton*>(name);
        // Stops the whole run with the missing name, since going on would mean using a null
        // pointer.
        if (!found)
            qFatal("no button %s", qPrintable(name));
        return found;
    }

    QString count(SelectionBar& bar) { return bar.findChild<QLabel*>(QStringLiteral("count"))->text(); }

private slots:
    void countRow_data()
    {
        // The first column is how many picked items are still on the shelf, the second how many
        // ids are picked, including those whose item has gone. The label and the enabled buttons
        // follow the first, while All or None follows the second against the number on the shelf:
        // 2 items from 3 ids on a shelf of 3 read "2 picked" and "None".
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("picked");
        QTest::addColumn<int>("onShelf");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("allOrNone");
        QTest::addColumn<bool>("actions");
        QTest::newRow("nothing picked") << 0 << 0 << 3 << "Tap items to pick them" << "All" << false;
        QTest::newRow("one of three") << 1 << 1 << 3 << "1 picked" << "All" << true;
        QTest::newRow("every item of three") << 3 << 3 << 3 << "3 picked" << "None" << true;
        // Ids of items that left the shelf still count against the shelf's items.
        QTest::newRow("two left, one gone") << 2 << 3 << 3 << "2 picked" << "None" << true;
        QTest::newRow("only gone ids") << 0 << 2 << 3 << "Tap items to pick them" << "All" << false;
    }

    void countRow()
    {
        QFETCH(int, chosen);
        QFETCH(int, picked);
        QFETCH(int, onShelf);
        SelectionBar bar;
        // A child of a window that was never shown does not count as visible, so the check on the
        // remove button needs this.
        bar.show();
        bar.setChoice(items(QStringList(chosen, QStringLiteral("text"))), picked, onShelf);
        QTEST(count(bar), "count");
        QTEST(button(bar, "allOrNone")->text(), "allOrNone");
        // The actions keep their place while nothing is picked, and only then do nothing.
        QVERIFY(button(bar, "remove")->isVisible());
        QTEST(button(bar, "copy")->isEnabled(), "actions");
        QTEST(button(bar, "remove")->isEnabled(), "actions");
    }

    void allOrNoneAsksForWhatItSays()
    {
        SelectionBar bar;
        QSignalSpy all(&bar, &SelectionBar::allClicked);
        QSignalSpy none(&bar, &SelectionBar::noneClicked);
        bar.setChoice({}, 0, 3);
        button(bar, "allOrNone")->click();
        QCOMPARE(all.count(), 1);
        bar.setChoice(items({ "a", "b", "c" }), 3, 3);
        button(bar, "allOrNone")->click();
        QCOMPARE(none.count(), 1);
        // The one button sends two different signals, so the second click must not have added to
        // the first one's count.
        QCOMPARE(all.count(), 1);
    }

    // One fitting item is enough to enable a button: a text beside a picture still allows all
    // three. A file's ending counts whatever its case, and a PDF can go into a PDF but is not a
    // picture to convert.
    void enabling_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<bool>("zip");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("two texts") << QStringList { "one", "two" } << false << false << false;
        QTest::newRow("photo.PNG") << QStringList { "photo.PNG" } << true << true << true;
        QTest::newRow("report.pdf") << QStringList { "report.pdf" } << true << true << false;
        QTest::newRow("notes.txt") << QStringList { "notes.txt" } << true << false << false;
        QTest::newRow("text and a picture") << QStringList { "one", "IMG.JpEg" } << true << true << true;
    }

    void enabling()
    {
        QFETCH(QStringList, picked);
        SelectionBar bar;
        bar.setChoice(items(picked), int(picked.size()), 5);
        QTEST(button(bar, "zip")->isEnabled(), "zip");
        QTEST(button(bar, "pdf")->isEnabled(), "pdf");
        QTEST(button(bar, "pictures")->isEnabled(), "pictures");
        QVERIFY(button(bar, "copy")->isEnabled());
        QVERIFY(button(bar, "remove")->isEnabled());
    }

    void aRunningActionHoldsBackTheOthersThatMakeFiles()
    {
        SelectionBar bar;
        bar.setChoice(items({ "photo.png" }), 1, 1);
        // The choice is one picture, which enables all three buttons when idle, so being busy is
        // the only thing that can disable them here.
        bar.setBusy(true);
        for (const char* name : { "zip", "pdf", "pictures" })
            QVERIFY2(!button(bar, name)->isEnabled(), name);
        QVERIFY(button(bar, "copy")->isEnabled());
        QVERIFY(button(bar, "remove")->isEnabled());
        bar.setBusy(false);
        QVERIFY(button(bar, "zip")->isEnabled());
    }

    void picturesMenuEntries()
    {
        SelectionBar bar;
        QSignalSpy converted(&bar, &SelectionBar::convertClicked);
        const QList<QAction*> entries = button(bar, "pictures")->menu()->actions();
        QStringList titles;
        for (QAction* entry : entries)
            titles << entry->text();
        QCOMPARE(titles, QStringList({ "To JPEG", "To PNG", "Smaller (1600 px)" }));
        entries[2]->trigger();
        QCOMPARE(converted.count(), 1);
        // The signal carries the whole conversion, and the spy stores it as a variant, so it has
        // to be taken out by its type.
        const auto smaller = converted.first().first().value<SelectionBar::Conversion>();
        QCOMPARE(smaller.format, QString("jpeg"));
        QCOMPARE(smaller.maxSide, std::optional<int>(1600));
        QCOMPARE(smaller.name, QString("Smaller pictures"));
        QCOMPARE(SelectionBar::conversions()[0].name, QString("JPEG"));
        QCOMPARE(SelectionBar::conversions()[1].format, QString("png"));
        // No limit is an empty optional and not 0, so a conversion that keeps the size has to be
        // told apart by whether a value is there.
        QVERIFY(!SelectionBar::conversions()[1].maxSide);
    }

    void chosenKeepsShelfOrderAndPassesOverGoneIds()
    {
        Shelf shelf;
        shelf.items = items({ "a", "b.png", "c" });
        // A set has no order of its own, so the order of the result can only come from the shelf.
        // The id in the middle is new and belongs to no item; it is left out, and three ids give
        // the two items a and c.
        const QSet<QUuid> selection { shelf.items[2].id, QUuid::createUuid(), shelf.items[0].id };
        const QList<ShelfItem> chosen = Chosen::items(shelf, selection);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen[0].name, QString("a"));
        QCOMPARE(chosen[1].name, QString("c"));
        // Of the text a, the file b.png and the text c, only the file counts as a picture.
        QCOMPARE(Chosen::pictures(shelf.items).size(), 1);
    }
};

QTEST_MAIN(TestSelectionBar)
#include "tst_SelectionBar.moc"
