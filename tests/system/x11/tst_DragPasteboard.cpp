/*
 * Sends real pointer input with xdotool and checks what DragPasteboard makes of it: its press,
 * drag and release signals and its change count. One monitor and two x11_peer processes are set up
 * in initTestCase and shared by the tests that follow. The count carries over between tests, so
 * each one compares it with a value read at its own start and makes its own signal spies. The
 * monitor's reports arrive through the test's event loop, so a test first waits for the last
 * report it expects and only then checks the others.
 */
#include "DragPasteboard.h"
#include "DragWindow.h"
#include "Peer.h"
#include "XServer.h"

#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {
// A spot of the desktop no window covers.
const QPoint desktop(1180, 940);
}

class TestDragPasteboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void dragFromAnotherProgram();
    void pressAndMoveWithoutDragAndDrop_data();
    void pressAndMoveWithoutDragAndDrop();
    void everyOwnerChangeCounts();
    void ownDragIsNotWatched();

private:
    // A click on the desktop, handled once its release is reported: everything the server
    // reported before it has been handled by then.
    bool settle(QSignalSpy& released);

    QTemporaryDir dir;
    DragPasteboard pasteboard;
    std::unique_ptr<Peer> dragger;
    std::unique_ptr<Peer> still;
    QPoint draggerCentre;
    QPoint stillCentre;
};

void TestDragPasteboard::initTestCase()
{
    const QString file = dir.filePath(QStringLiteral("report.txt"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("a file to drag\n");
    out.close();

    QVERIFY(pasteboard.start());
    dragger = std::make_unique<Peer>(QStringList { QStringLiteral("drag"), file });
    // A peer whose window was not shown in time gives (-1, -1), which the check at the end turns
    // into a failure here instead of in a later test.
    draggerCentre = dragger->waitUntilShown().value_or(QPoint(-1, -1));
    still = std::make_unique<Peer>(QStringList { QStringLiteral("still") });
    stillCentre = still->waitUntilShown().value_or(QPoint(-1, -1));
    QVERIFY(draggerCentre.x() >= 0 && stillCentre.x() >= 0);
}

bool TestDragPasteboard::settle(QSignalSpy& released)
{
    // Counted before the click, so a release reported earlier cannot be taken for this one.
    const qsizetype before = released.size();
    return xdotool({ QStringLiteral("mousemove"), QString::number(desktop.x()), QString::number(desktop.y()), QStringLiteral("click"), QStringLiteral("1") })
        && QTest::qWaitFor([&] { return released.size() > before; }, 5000);
}

void TestDragPasteboard::dragFromAnotherProgram()
{
    QSignalSpy pressed(&pasteboard, &DragMonitor::pressed);
    QSignalSpy dragged(&pasteboard, &DragMonitor::dragged);
    QSignalSpy released(&pasteboard, &DragMonitor::released);
    const qint64 before = pasteboard.changeCount();

    // Leaves the button down, so no release may be reported until releaseAt below.
    QVERIFY(pressAndMove(draggerCentre));
    QTRY_COMPARE(dragged.size(), 1);
    QCOMPARE(pressed.size(), 1);
    // Starting a drag takes the selection once, hence exactly one change.
    QCOMPARE(pasteboard.changeCount(), before + 1);
    QVERIFY(released.isEmpty());

    QVERIFY(releaseAt(desktop));
    QTRY_COMPARE(released.size(), 1);
    // Waits for the peer's own drag to end too, so that it does not run on into the next test.
    QVERIFY(dragger->waitFor("done"));
    QCOMPARE(dragged.size(), 1);
}

void TestDragPasteboard::pressAndMoveWithoutDragAndDrop_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("on the desktop") << desktop - QPoint(100, 0);
    // stillCentre is already known here, as Qt Test runs initTestCase before any data function.
    QTest::newRow("in another program's window") << stillCentre;
}

void TestDragPasteboard::pressAndMoveWithoutDragAndDrop()
{
    QFETCH(QPoint, at);
    QSignalSpy pressed(&pasteboard, &DragMonitor::pressed);
    QSignalSpy dragged(&pasteboard, &DragMonitor::dragged);
    QSignalSpy released(&pasteboard, &DragMonitor::released);
    const qint64 before = pasteboard.changeCount();

    QVERIFY(pressAndMove(at));
    // The desktop row presses at (1080, 940) and lets go at (1180, 960).
    QVERIFY(releaseAt(at + QPoint(100, 20)));
    QTRY_COMPARE(released.size(), 1);
    QCOMPARE(pressed.size(), 1);
    QVERIFY(dragged.isEmpty());
    QCOMPARE(pasteboard.changeCount(), before);
}

// Taking the selection again with the same window still counts; with the button up it is
// no drag of the user's.
void TestDragPasteboard::everyOwnerChangeCounts()
{
    QSignalSpy dragged(&pasteboard, &DragMonitor::dragged);
    const qint64 before = pasteboard.changeCount();
    Peer claimer({ QStringLiteral("claim"), QStringLiteral("3") });
    QVERIFY(claimer.waitFor("claimed"));
    // The peer claims the selection three times from one window, so a monitor that looked only for
    // a different owner would count fewer than 3.
    QTRY_COMPARE(pasteboard.changeCount(), before + 3);
    QVERIFY(dragged.isEmpty());
}

// Only the press is reported: the drag and the release belong to our own window.
void TestDragPasteboard::ownDragIsNotWatched()
{
    DragWindow window(dir.filePath(QStringLiteral("report.txt")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    bool ended = false;
    // Posted to the event loop instead of called directly, so the button is let go only after this
    // handler has returned and the drag can begin.
    connect(&window, &DragWindow::aboutToDrag, this, [] { QTimer::singleShot(0, [] { releaseAt(desktop); }); });
    connect(&window, &DragWindow::dragEnded, this, [&] { ended = true; });
    QSignalSpy pressed(&pasteboard, &DragMonitor::pressed);
    QSignalSpy dragged(&pasteboard, &DragMonitor::dragged);
    QSignalSpy released(&pasteboard, &DragMonitor::released);
    const qint64 before = pasteboard.changeCount();

    QVERIFY(pressAndMove(window.centre()));
    QTRY_VERIFY(ended);
    // Without this click an unwanted drag or release report could still be on its way when the
    // checks below run.
    QVERIFY(settle(released));
    QCOMPARE(pasteboard.changeCount(), before + 1);
    QVERIFY(dragged.isEmpty());
    // One press started the drag and one came from the click in settle; the single release is that
    // of the click.
    QCOMPARE(pressed.size(), 2);
    QCOMPARE(released.size(), 1);
}

DOVREL_X11_TEST_MAIN(QGuiApplication, TestDragPasteboard, Desk::WithWindowManager)

#include "tst_DragPasteboard.moc"
