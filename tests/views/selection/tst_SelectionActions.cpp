/*
 * Runs the bar's actions on a shelf with real files and follows them to the message shown and the
 * items that end up on the shelf. An action is handed on to the file-making part, which finishes
 * it while the event loop turns, so most tests start one, check the state at once and then wait
 * for a text. Other tests call the file-making part directly, to see what happens to work the bar
 * did not start. Each test builds its own set of these objects, and texts are recorded in the
 * order they appeared.
 */
#include "ItemActions.h"
#include "Pasteboard.h"
#include "ResultMessage.h"
#include "SelectionActions.h"
#include "ViewFixture.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {
// Words in random order compress, so packing them takes the compressor's full time (random
// bytes are stored as they are).
void fillWords(const QString& path, qint64 bytes)
{
    // QVERIFY in here returns from this helper alone: a failed write marks the test as failed, but
    // the calling test goes on to its next line.
    static const QByteArrayList words = { "shelf ", "drop ", "picture ", "archive ", "text ", "link ", "folder ", "pinned\n" };
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray block;
    for (qint64 written = 0; written < bytes; written += block.size()) {
        // Each round adds whole words until it reaches 4 MiB or what is left, which can overshoot
        // by up to 7 bytes as the longest word has 8. The truncation matters in the last round,
        // where it cuts the block to the remaining bytes, so 12 MiB asked for gives exactly 12
        // MiB.
        block.clear();
        while (block.size() < std::min<qint64>(bytes - written, 4 * 1024 * 1024))
            block += words[QRandomGenerator::global()->bounded(int(words.size()))];
        block.truncate(std::min<qint64>(bytes - written, block.size()));
        QVERIFY(file.write(block) == block.size());
    }
}

// The order of the members matters: they are built from top to bottom, and the last object with
// references, bulk, needs the store, the actions, the message and the pasteboard before it.
// Destruction runs the other way, so it goes before the things it refers to.
struct Bulk {
    ViewFixture fixture;
    ItemActions actions { fixture.store, fixture.intake };
    // The clearing task is dropped, so a result stays on show until another text replaces it.
    // Otherwise a wait or a later comparison could miss a text that had already been cleared.
    ResultMessage message { [](std::chrono::milliseconds, QObject*, ResultMessage::Task) { } };
    Pasteboard pasteboard { QGuiApplication::clipboard() };
    SelectionActions bulk { fixture.store, actions, message, pasteboard };
    QStringList shown;

    Bulk()
    {
        QObject::connect(&message, &ResultMessage::changed, [this](const QString& text) { shown.append(text); });
    }

    // Turns the event loop until the text matches, and gives false when the seconds run out. A
    // text that is already there matches at once, so waiting for the same text twice in a row
    // would not prove a second run.
    bool waitFor(const QString& text, int seconds = 30)
    {
        return QTest::qWaitFor([&] { return message.text() == text; }, seconds * 1000);
    }
};
}

class TestSelectionActions : public QObject {
    Q_OBJECT

private slots:
    void aLargeZipKeepsTheEventLoopTurning()
    {
        Bulk bulk;
        const QString folder = bulk.fixture.root.filePath("big");
        QVERIFY(QDir().mkpath(folder));
        // Some seconds of packing on a busy machine.
        for (int i = 0; i < 4; ++i)
            fillWords(QStringLiteral("%1/part %2.bin").arg(folder).arg(i), 12 * 1024 * 1024);
        const ShelfItem item = ShelfFiles::fileItem(folder);
        bulk.fixture.put({ item });
        QSignalSpy busy(&bulk.bulk, &SelectionActions::busyChanged);

        int turns = 0;
        qint64 longestGap = 0;
        QElapsedTimer since;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // Each tick measures the time since the one before it. A blocked event loop delivers
            // no ticks, so the blocked time shows up as one long gap at the next tick.
            ++turns;
            longestGap = std::max(longestGap, since.restart());
        });
        QElapsedTimer took;
        took.start();
        since.start();
        ticker.start();
        bulk.bulk.zip({ item });
        // The action is already busy when zip returns, though the packing goes on during the wait
        // below.
        QVERIFY(bulk.bulk.busy());
        QVERIFY(bulk.waitFor("ZIP: added to the shelf.", 120));
        ticker.stop();

        qInfo("ZIP of 48 MiB: %lld ms, %d turns of the event loop, longest gap %lld ms", took.elapsed(), turns, longestGap);
        // Packing on the event loop would stop it for about the whole time.
        QVERIFY2(longestGap < took.elapsed() / 4, qPrintable(QString::number(longestGap)));
        // For a run of 2000 ms this asks for more than 40 ticks, far below the 400 that a 5 ms
        // timer could give, and the check above for a gap under 500 ms. Both limits grow with the
        // run, so a slow machine gets more room.
        QVERIFY(turns > took.elapsed() / 50);
        // The total is counted in decimal units: 4 files of 12 MiB are 50,331,648 bytes, which
        // reads as 50.3 MB.
        QVERIFY(bulk.shown.indexOf(QRegularExpression(R"(^ZIP: \d+(\.\d)? [kM]?B of 50\.3 MB$)")) >= 0);
        // One change to busy at the start and one back at the end; progress in between must not
        // repeat the signal.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(busy.last().first().toBool(), false);
        // New files go to the front of the shelf, so the first item is the newest.
        QCOMPARE(bulk.fixture.store.shelf().items.first().name, QString("big.zip"));
    }

    void pdfAndConversionReportTheirOutcome()
    {
        Bulk bulk;
        const ShelfItem first = ShelfFiles::fileItem(bulk.fixture.picture("one.png", QSize(2000, 1000)));
        const ShelfItem second = ShelfFiles::fileItem(bulk.fixture.picture("two.PNG", QSize(100, 50)));
        const ShelfItem text = ShelfFiles::textItem("words");
        bulk.fixture.put({ first, second, text });

        // The text between the two pictures is passed over and does not make the action fail.
        bulk.bulk.pdf({ first, text, second });
        QVERIFY(bulk.waitFor("PDF: added to the shelf."));
        QCOMPARE(bulk.fixture.store.shelf().items.first().name, QString("Pictures (2).pdf"));

        bulk.bulk.convert({ text, first, second }, SelectionBar::conversions()[2]);
        QVERIFY(bulk.waitFor("Smaller pictures: added to the shelf."));
        // The total is 2 although three items were handed in, because the text is not counted. One
        // of the two steps is enough, so the test does not depend on which of them was shown.
        QVERIFY(bulk.shown.contains("Smaller pictures: 1 of 2") || bulk.shown.contains("Smaller pictures: 2 of 2"));
        QStringList names;
        for (const ShelfItem& item : bulk.fixture.store.shelf().items)
            names << item.name;
        QVERIFY(names.contains("one small.jpg"));
        // The second picture, 100 by 50, is already below the 1600 px limit and still gets a file
        // of its own.
        QVERIFY(names.contains("two small.jpg"));
    }

    void nothingToWorkOnCouldNotBeMade()
    {
        Bulk bulk;
        const ShelfItem gone = ShelfFiles::fileItem(bulk.fixture.root.filePath("gone.pdf"));
        bulk.fixture.put({ gone });
        bulk.bulk.pdf({ gone });
        // No event loop turns between the call and this check, so the failure has to be reported
        // before pdf returns.
        QCOMPARE(bulk.message.text(), QString("PDF could not be made."));
        QVERIFY(!bulk.bulk.busy());
    }

    void actionsStartedElsewhereReportNothingHere()
    {
        Bulk bulk;
        const ShelfItem file = ShelfFiles::fileItem(bulk.fixture.file("a.txt"));
        bulk.fixture.put({ file });
        QSignalSpy finished(&bulk.actions, &ItemActions::finished);
        QVERIFY(bulk.actions.makeZip({ file }));
        QVERIFY(finished.wait());
        // The archive was finished, but it was not asked for through the bar's actions, so their
        // message stays untouched.
        QVERIFY(bulk.shown.isEmpty());
    }

    // A row's "Make a ZIP", then the bar's "PDF" while the archive is still being made: the
    // PDF waits, the message says so, and both files are made in turn.
    void actionsAskedMeanwhileWaitTheirTurn()
    {
        Bulk bulk;
        const QString folder = bulk.fixture.root.filePath("big");
        QVERIFY(QDir().mkpath(folder));
        fillWords(folder + "/part.bin", 8 * 1024 * 1024);
        const ShelfItem big = ShelfFiles::fileItem(folder);
        const ShelfItem picture = ShelfFiles::fileItem(bulk.fixture.picture("scan.png", QSize(40, 30)));
        bulk.fixture.put({ big, picture });
        QList<int> made;
        QObject::connect(&bulk.actions, &ItemActions::finished, [&](int count, ItemActions::Ticket) { made.append(count); });

        QVERIFY(bulk.actions.makeZip({ big }));
        bulk.bulk.pdf({ picture });
        QCOMPARE(bulk.message.text(), QString("Waiting: PDF"));
        QVERIFY(bulk.bulk.busy());
        QVERIFY(bulk.waitFor("PDF: added to the shelf.", 120));
        // Each action reports one made file. These counts alone do not tell the order; the shelf
        // below does, with the later PDF in front of the ZIP.
        QCOMPARE(made, QList<int>({ 1, 1 }));
        QCOMPARE(bulk.fixture.store.shelf().items[0].name, QString("scan.pdf"));
        QCOMPARE(bulk.fixture.store.shelf().items[1].name, QString("big.zip"));
        QVERIFY(!bulk.bulk.busy());
    }

    void barActionsAfterOneAnotherNameThoseWaiting()
    {
        Bulk bulk;
        fillWords(bulk.fixture.root.filePath("data.bin"), 4 * 1024 * 1024);
        const ShelfItem data = ShelfFiles::fileItem(bulk.fixture.root.filePath("data.bin"));
        const ShelfItem picture = ShelfFiles::fileItem(bulk.fixture.picture("one.png", QSize(300, 200)));
        bulk.fixture.put({ data, picture });
        bulk.bulk.zip({ data });
        // Starting an action shows no text by itself; the first one here comes from the PDF that
        // has to wait.
        QVERIFY(bulk.shown.isEmpty());
        bulk.bulk.pdf({ picture });
        QCOMPARE(bulk.message.text(), QString("Waiting: PDF"));
        QVERIFY(bulk.waitFor("PDF: added to the shelf."));
        QVERIFY(bulk.shown.contains("ZIP: added to the shelf."));
        // While the ZIP runs, its progress text carries the waiting action at its end, so neither
        // hides the other.
        QVERIFY(bulk.shown.indexOf(QRegularExpression("^ZIP: .* of .*; waiting: PDF$")) >= 0);
        QCOMPARE(bulk.fixture.store.shelf().items.size(), 4);
    }

    // The made file goes to the shelf its items were on, not the one shown when it is done.
    void aFileLandsOnTheShelfItWasMadeFrom()
    {
        Bulk bulk;
        const ShelfItem file = ShelfFiles::fileItem(bulk.fixture.file("notes.txt"));
        bulk.fixture.put({ file });
        const QUuid first = bulk.fixture.store.shelf().id;
        QVERIFY(bulk.actions.makeZip({ file }));
        // The model is changed as a copy and takes effect only with setModel. This happens after
        // the ZIP was asked for and before its end is waited for, so another shelf is on show when
        // the archive arrives.
        ShelfModel model = bulk.fixture.store.model();
        const QUuid second = model.newShelf();
        bulk.fixture.store.setModel(model);
        bulk.actions.waitForDone();

        QCOMPARE(bulk.fixture.store.shelf().id, second);
        QVERIFY(bulk.fixture.store.shelf().items.isEmpty());
        const Shelf made = bulk.fixture.store.model().shelves.first();
        QCOMPARE(made.id, first);
        QCOMPARE(made.items.size(), 2);
        QCOMPARE(made.items.first().name, QString("notes.zip"));
    }

    // Quitting waits for what is being made, so that no file is left half written.
    void quittingWaitsForEveryAction()
    {
        Bulk bulk;
        const ShelfItem file = ShelfFiles::fileItem(bulk.fixture.file("notes.txt"));
        bulk.fixture.put({ file });
        QObject context;
        int quits = 0;
        ItemActions::whenAllDone(&context, [&] { ++quits; });
        // With nothing running the function is called at once, before whenAllDone returns.
        QCOMPARE(quits, 1);

        QVERIFY(bulk.actions.makeZip({ file }));
        QVERIFY(bulk.actions.makePdf({ ShelfFiles::fileItem(bulk.fixture.picture("scan.png", QSize(40, 30))) }));
        ItemActions::whenAllDone(&context, [&] { ++quits; });
        QCOMPARE(quits, 1);
        QTRY_COMPARE(quits, 2);
        QVERIFY(!bulk.actions.busy());
        // The scanned picture was never put on the shelf, so the three items are the notes, their
        // ZIP and the PDF.
        QCOMPARE(bulk.fixture.store.shelf().items.size(), 3);
    }

    void copyPutsOneLinePerItemOnTheClipboard()
    {
        Bulk bulk;
        const QString path = bulk.fixture.file("here.txt");
        const QList<ShelfItem> chosen { ShelfFiles::textItem("two\nlines"), ShelfFiles::fileItem(path),
            ViewFixture::link("https://example.org"), ShelfFiles::fileItem("/nowhere/gone.txt") };
        bulk.bulk.copy(chosen);
        // The items are joined by line breaks in the order given. A text keeps its own line break,
        // and a file that does not exist is still copied as its path.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("two\nlines\n%1\nhttps://example.org\n/nowhere/gone.txt").arg(path));
        QVERIFY(bulk.shown.isEmpty());
    }

    void removeTakesOnlyThePickedItemsAndNoUserFile()
    {
        Bulk bulk;
        const QString path = bulk.fixture.file("mine.txt");
        const ShelfItem mine = ShelfFiles::fileItem(path);
        const ShelfItem text = ShelfFiles::textItem("text");
        const ShelfItem kept = ShelfFiles::textItem("kept");
        bulk.fixture.put({ mine, kept, text });
        bulk.bulk.remove({ mine, text });
        // The kept item lies between the two removed ones, so taking a range instead of the picked
        // items would fail here.
        QCOMPARE(bulk.fixture.store.shelf().items, QList<ShelfItem>({ kept }));
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(bulk.shown.isEmpty());
    }
};

QTEST_MAIN(TestSelectionActions)
#include "tst_SelectionActions.moc"
