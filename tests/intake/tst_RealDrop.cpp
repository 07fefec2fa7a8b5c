/*
 * Checks that drags started in a separate process arrive on the shelf as the right items. Each
 * data row holds the formats offered and the items expected; the test starts the other program
 * with those formats, moves the pointer with xdotool and lets DropTarget pass the drop to the
 * intake. A signal reports the drop, after which the shelf is compared. Lines printed by the other
 * program keep the two in step, so the order of the waits matters.
 */
#include "DropProviders.h"
#include "DropTaker.h"
#include "IntakeFixture.h"
#include "PngBytes.h"
#include "XServer.h"

#include <QBuffer>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QWindow>

namespace {
using Formats = QStringList;

struct Expected {
    // An item counts as kept when its path lies in the Shelf items folder.
    ItemKind kind;
    QString name;
    bool kept;
};
using ExpectedItems = QList<Expected>;

// The shelf's drop target: hands what is dropped on it to the intake.
class DropTarget : public QWindow {
    Q_OBJECT

public:
    explicit DropTarget(Intake& intake)
    {
        // Covers x 400 to 599 and y 0 to 199, so the press at 100,100 is outside and the release
        // at 500,100 is in the middle.
        setGeometry(400, 0, 200, 200);
        taker.dropped = [this, &intake](const QMimeData& data) {
            const bool accepted = intake.accept(DropProviders::from(data));
            emit dropped(accepted);
            return accepted;
        };
    }

signals:
    void dropped(bool accepted);

protected:
    bool event(QEvent* event) override { return taker.handle(event) || QWindow::event(event); }

private:
    DropTaker taker;
};
}

// Real drags from another program, carried by the X server's drag-and-drop protocol.
class TestRealDrop : public QObject {
    Q_OBJECT

    IntakeFixture fixture { QStringLiteral("drop") };
    // Its drop handler refers to the fixture's intake, so cleanup() destroys it before closing the
    // fixture.
    std::unique_ptr<DropTarget> target;

    QList<ShelfItem> shelf() const { return fixture.store->model().shelves.first().items; }

    // The files the formats name with "@".
    void writeFixtures() const
    {
        const QList<QPair<QString, QByteArray>> fixtures = {
            { "first.txt", "one" },
            { "second file.pdf", "two" },
            { "moz-url", QStringEncoder(QStringEncoder::Utf16LE).encode(QString("https://example.org/img/cat.png\nCat")) },
            { "picture", pngBytes() },
            { "broken", "\x89PNG\r\n\x1a\n and no more" },
        };
        for (const auto& [name, bytes] : fixtures) {
            QFile out(fixture.home.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
    }

private slots:
    void init()
    {
        fixture.open();
        target = std::make_unique<DropTarget>(*fixture.intake);
        target->show();
        QVERIFY(QTest::qWaitForWindowExposed(target.get()));
    }

    void cleanup()
    {
        target.reset();
        fixture.close();
    }

    // Qt Test calls this before init() for the first row, so the rows only name paths; the test
    // writes the files later. Formats alternate between a format name and its value.
    void dropsFromAnotherProgram_data()
    {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<ExpectedItems>("expected");

        const QString first = fixture.home.filePath("first.txt");
        const QString second = fixture.home.filePath("second file.pdf");

        QTest::newRow("files")
            << Formats { "text/uri-list", QUrl::fromLocalFile(first).toString() + "\r\n" + QUrl::fromLocalFile(second).toString() + "\r\n",
                   "text/plain", first + "\n" + second }
            << ExpectedItems { { ItemKind::File, "first.txt", false }, { ItemKind::File, "second file.pdf", false } };
        // Four formats describe one picture and must give one item. It is kept because the picture
        // comes as bytes in the drag, not as a file on disk.
        QTest::newRow("picture from a browser")
            << Formats { "text/x-moz-url", "@moz-url", "text/html", "<img src=\"cat.png\">", "image/png", "@picture",
                   "application/x-moz-file-promise-dest-filename", "cat.png" }
            << ExpectedItems { { ItemKind::File, "cat.png", true } };
        QTest::newRow("text") << Formats { "text/plain;charset=utf-8", "dropped words" } << ExpectedItems { { ItemKind::Text, "dropped words", false } };
        QTest::newRow("link") << Formats { "text/uri-list", "https://example.org/page\r\n", "text/plain", "https://example.org/page" }
                              << ExpectedItems { { ItemKind::Link, "example.org", false } };
        QTest::newRow("picture that does not decode") << Formats { "image/png", "@broken" } << ExpectedItems {};
    }

    void dropsFromAnotherProgram()
    {
        QFETCH(Formats, formats);
        QFETCH(ExpectedItems, expected);
        writeFixtures();
        // The mark stays in front: "@picture" becomes "@" followed by the full path of picture in
        // the home folder.
        for (QString& value : formats)
            if (value.startsWith('@'))
                value = '@' + fixture.home.filePath(value.mid(1));

        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(TEST_BINARY_DIR "/tests/intake/other_program", QStringList { "drag" } + formats);
        QVERIFY(source.waitForReadyRead(10000));
        QCOMPARE(source.readLine().trimmed(), "ready");

        QSignalSpy dropped(target.get(), &DropTarget::dropped);
        // Not waited for here, since blocking until xdotool ends would stop this process from
        // handling events meanwhile.
        QProcess press;
        press.start("xdotool", { "mousemove", "100", "100", "mousedown", "1" });
        QVERIFY(QTest::qWaitFor([&] { return source.canReadLine(); }, 10000));
        QCOMPARE(source.readLine().trimmed(), "dragging");
        QProcess pointer;
        // The stop at 450 is the first inside the target, whose left edge is 400. The pauses leave
        // time for drag messages to pass between the programs before the button is released.
        pointer.start("xdotool", { "mousemove", "150", "110", "sleep", "0.1", "mousemove", "300", "100", "sleep", "0.1",
                                     "mousemove", "450", "100", "sleep", "0.1", "mousemove", "500", "100", "sleep", "0.2", "mouseup", "1" });
        QVERIFY(dropped.wait(15000));
        // The signal tells only whether the drop was accepted; items may still be loading.
        QTRY_COMPARE(fixture.store->loading(), 0);
        press.waitForFinished(10000);
        pointer.waitForFinished(10000);
        source.kill();
        source.waitForFinished(5000);

        const QList<ShelfItem> items = shelf();
        // A mismatch ends the test here, which keeps expected[i] below in range.
        QCOMPARE(items.size(), expected.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].kind, expected[i].kind);
            QCOMPARE(items[i].name, expected[i].name);
            QCOMPARE(items[i].path.startsWith(fixture.home.filePath("Shelf items/")), expected[i].kept);
        }
        // With nothing expected the loop checks nothing, so this makes sure no file was left
        // behind.
        if (expected.isEmpty())
            QVERIFY(!QFileInfo::exists(fixture.home.filePath("Shelf items")) || QDir(fixture.home.filePath("Shelf items")).isEmpty());
    }
};

DOVREL_X11_TEST_MAIN(QGuiApplication, TestRealDrop)
#include "tst_RealDrop.moc"
