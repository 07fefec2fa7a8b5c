/*
 * Runs whole drags on an X server: xdotool moves the pointer, the shelf offers its items, and a
 * drop target in a process of its own prints what it received as JSON. init builds a fixture and
 * shows a ShelfView on it. A test puts its items, starts the target and waits for its ready line,
 * then lets the mouse go and polls for the report. That polling keeps the event loop turning,
 * without which the drag couldn't proceed.
 */
#include "DragAllBar.h"
#include "DragPasteboard.h"
#include "ItemList.h"
#include "ShelfView.h"
#include "ViewFixture.h"
#include "XServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {
// In screen coordinates and well to the right of the view, which init places at x 40 to 279, so
// the drop can't land on the shelf itself.
const QRect targetArea(600, 100, 300, 300);

// The drop target of the tests, in a program of its own.
class DropTarget {
public:
    // Waits for the target to say it is ready, so the mouse isn't sent off before that. False
    // after ten seconds without that line.
    bool start()
    {
        process.start(QStringLiteral(TEST_BINARY_DIR "/tests/views/drop-target"),
            { QString::number(targetArea.x()), QString::number(targetArea.y()), QString::number(targetArea.width()),
                QString::number(targetArea.height()) });
        return nextLine(10000) == "ready";
    }

    // What the drop brought, once it came.
    std::optional<QJsonObject> report()
    {
        // No line within 15 seconds gives nullopt. A line that isn't a JSON object gives an empty
        // one, so the checks on the formats fail instead.
        const QByteArray line = nextLine(15000);
        if (line.isEmpty())
            return std::nullopt;
        return QJsonDocument::fromJson(line).object();
    }

    ~DropTarget()
    {
        // The wait lets the process end before the QProcess is destroyed, and the limit keeps a
        // stuck one from hanging the tests.
        process.kill();
        process.waitForFinished(2000);
    }

private:
    // Keeps the test's own event loop turning: the drag is run from it.
    QByteArray nextLine(int milliseconds)
    {
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine() && clock.elapsed() < milliseconds)
            QTest::qWait(20);
        // After a timeout this gives an empty array or the part of a line that has come so far.
        return process.readLine().trimmed();
    }

    QProcess process;
};

// Presses at `from`, moves in steps to the middle of the drop target and lets go.
void dragWithTheMouse(QPoint from)
{
    const QPoint to = targetArea.center();
    // The pause after the press gives the view time to handle it before the pointer moves.
    QStringList steps { "mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "sleep", "0.2" };
    for (int step = 1; step <= 8; ++step) {
        // Multiplied before the division, so the last step lands exactly on the middle: from x 149
        // to 749 the steps are 75 apart, at 224, 299 and so on.
        const QPoint at = from + (to - from) * step / 8;
        steps << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.1";
    }
    // A last nudge of 5 pixels inside the target gives it one more move before the button is let
    // go.
    steps << "mousemove" << QString::number(to.x() + 5) << QString::number(to.y()) << "sleep" << "0.3" << "mouseup" << "1";
    // Detached, because waiting for xdotool here would stop the event loop the drag runs in. The
    // sleeps add up to 1.3 seconds, well within the wait for the report.
    QProcess::startDetached(QStringLiteral("xdotool"), steps);
}

QString encoded(const QString& path)
{
    // The expected form has its spaces escaped, as in Report%201.txt.
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}

QStringList lines(const QJsonObject& formats, const char* format)
{
    // Lines of a URI list end in CR LF, so the empty part after the last one is skipped. A format
    // that wasn't offered gives an empty list.
    return formats.value(QLatin1String(format)).toString().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}

class TestDragOutX11 : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragOneRow_data();
    void dragOneRow();
    void theDragAllBarLeavesOutAMissingFile();

private:
    QPoint rowCentre(int row) const;

    std::unique_ptr<ViewFixture> fixture;
    std::unique_ptr<ShelfView> view;
};

void TestDragOutX11::init()
{
    fixture = std::make_unique<ViewFixture>();
    view = std::make_unique<ShelfView>(fixture->store, fixture->intake);
    view->setGeometry(40, 100, 240, 380);
    view->show();
    // The press comes from outside at a screen position, so the window must really be there first.
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void TestDragOutX11::cleanup()
{
    // The view was built on the fixture's store and intake, so it has to go first.
    view.reset();
    fixture.reset();
}

QPoint TestDragOutX11::rowCentre(int row) const
{
    auto* list = view->findChild<ItemList*>();
    // visualRect is in viewport coordinates, while xdotool needs the place on the screen.
    return list->viewport()->mapToGlobal(list->visualRect(list->model()->index(row, 0)).center());
}

void TestDragOutX11::dragOneRow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a file") << "file";
    QTest::newRow("a text") << "text";
    QTest::newRow("a link") << "link";
}

void TestDragOutX11::dragOneRow()
{
    QFETCH(QString, kind);
    const QString path = fixture->file(QStringLiteral("Documents/Report 1.txt"));
    const ShelfItem item = kind == QLatin1String("file") ? ShelfFiles::fileItem(path)
        : kind == QLatin1String("text")                  ? ShelfFiles::textItem(QStringLiteral("Meet at noon\nby the fountain"))
                                                         : ViewFixture::link(QStringLiteral("https://example.org/a?b=1"));
    fixture->put({ item });
    DragPasteboard watcher;
    // Watches from before the drag starts, so the program's own drag passes under its eyes.
    QVERIFY(watcher.start());
    QSignalSpy othersDrags(&watcher, &DragMonitor::dragged);
    DropTarget target;
    QVERIFY(target.start());

    dragWithTheMouse(rowCentre(0));
    const std::optional<QJsonObject> report = target.report();
    QVERIFY(report);
    QVERIFY(report->value("copyOnly").toBool());
    const QJsonObject formats = report->value("formats").toObject();
    if (kind == QLatin1String("file")) {
        QCOMPARE(lines(formats, "text/uri-list"), QStringList { encoded(path) });
        QCOMPARE(formats.value("x-special/gnome-copied-files").toString(), "copy\n" + encoded(path));
    } else if (kind == QLatin1String("text")) {
        QCOMPARE(formats.value("text/plain").toString(), item.text);
        QVERIFY(!formats.contains("text/uri-list"));
    } else {
        // Editors and terminals take the address as text.
        QCOMPARE(formats.value("text/plain").toString(), item.text);
        QVERIFY(!formats.contains("x-special/gnome-copied-files"));
    }
    // The items stay, and the program's own drag is not one to show the shelf for.
    QCOMPARE(fixture->store.shelf().items.size(), 1);
    // The same id shows that the item itself stayed and wasn't replaced by an equal copy.
    QCOMPARE(fixture->store.shelf().items.first().id, item.id);
    // Waits until the watcher has noticed something; before that, a count of zero drags would
    // prove nothing.
    QTRY_VERIFY(watcher.changeCount() > 0);
    QCOMPARE(othersDrags.size(), 0);
}

// A file manager takes every entry of the URI list as a file: only the files go there.
void TestDragOutX11::theDragAllBarLeavesOutAMissingFile()
{
    const QString present = fixture->file(QStringLiteral("Documents/here.txt"));
    const ShelfItem text = ShelfFiles::textItem(QStringLiteral("a line of text"));
    const ShelfItem link = ViewFixture::link(QStringLiteral("https://example.org/b"));
    const ShelfItem file = ShelfFiles::fileItem(present);
    const ShelfItem missing = ShelfFiles::fileItem(fixture->root.filePath(QStringLiteral("Documents/gone.txt")));
    fixture->put({ text, link, missing, file });
    auto* bar = view->findChild<DragAllBar*>();
    // The label counts the missing file too, though it adds nothing to the drop.
    QCOMPARE(bar->label(), QStringLiteral("Drag all (4)"));
    DropTarget target;
    QVERIFY(target.start());

    dragWithTheMouse(bar->mapToGlobal(bar->rect().center()));
    const std::optional<QJsonObject> report = target.report();
    QVERIFY(report);
    const QJsonObject formats = report->value("formats").toObject();
    QCOMPARE(lines(formats, "text/uri-list"), QStringList { encoded(present) });
    QStringList texts = formats.value("text/plain").toString().split(u'\n');
    // Sorted so that the check doesn't depend on the order of the lines; "a line of text" comes
    // before "https".
    texts.sort();
    QCOMPARE(texts, (QStringList { text.text, link.text }));
    QCOMPARE(fixture->store.shelf().items.size(), 4);
}

DOVREL_X11_TEST_MAIN(QApplication, TestDragOutX11)

#include "tst_DragOutX11.moc"
