#include "Compositor.h"
#include "Desktop.h"
#include "DragToShelfSetup.h"
#include "DragWatcher.h"
#include "Peer.h"
#include "Preferences.h"
#include "RemotePointer.h"
#include "RunningDovrel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

// The real `dovrel` in a Wayland session under a headless Mutter, beside a native Wayland
// program that fills the screen: drags that program makes are never seen pressed or
// released by X clients.
namespace {
constexpr int waitMilliseconds = 20'000;
constexpr int panelRight = Compositor::width - 12;
// In the Wayland program: where its drags start, and a spot that takes drops and copies.
const QPoint dragStart(100, 400);
const QPoint elsewhere(640, 400);
const QPoint screenEdge(Compositor::width - 1, 400);
const int limit = int(DragWatcher::outsideDragLimit.count());


QRect panelFrame()
{
    return RunningDovrel::panelFrame();
}

bool atTheRightEdge(const QRect& panel)
{
    return panel.x() + panel.width() == panelRight && panel.top() + panel.height() / 2 == Compositor::height / 2;
}

// Where the X server has the pointer, and the top-level window it is over.
struct XPointer {
    QPoint at;
    quintptr window = 0;
};

XPointer xPointer()
{
    XPointer pointer;
    const QList<QByteArray> lines = Desktop::output(QStringLiteral("xdotool"), { QStringLiteral("getmouselocation"), QStringLiteral("--shell") }).split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray value = line.mid(line.indexOf('=') + 1);
        if (line.startsWith("X="))
            pointer.at.setX(value.toInt());
        else if (line.startsWith("Y="))
            pointer.at.setY(value.toInt());
        else if (line.startsWith("WINDOW="))
            pointer.window = value.toULongLong();
    }
    return pointer;
}
}

class TestWaylandSession : public QObject {
    Q_OBJECT

    DragToShelfSetup setup;
    const QString& file = setup.file;
    std::unique_ptr<Peer> wayland;
    RemotePointer pointer;
    // The Wayland program may be running a drag of its own.
    bool dragging = false;

    bool start() { return setup.start(); }

    // The program says where the pointer is once it has seen it.
    bool pointerInWaylandProgram(QPoint at)
    {
        const QByteArray arrived = "at " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y());
        return pointer.moveUntil(at, [&] { return wayland->waitFor(arrived, 200).has_value(); });
    }

    // Presses in the Wayland program and moves until its drag has begun.
    bool startDrag()
    {
        dragging = true;
        return pointerInWaylandProgram(dragStart) && pointer.press() && pointer.glideTo(dragStart + QPoint(60, 10), 10) && wayland->waitFor("exec");
    }

    // X clients hear of the pointer only while it is over an X window: moves until the X
    // server has it at `at` over `window`.
    bool pointerInXWindow(QPoint at, std::optional<quintptr> window)
    {
        return window && pointer.moveUntil(at, [&] {
            const XPointer seen = xPointer();
            return seen.at == at && seen.window == *window;
        });
    }

    // Mutter remembers the program it last carried a drag into, and puts its drop window
    // over a program only when the pointer comes to it from another window. When Mutter sees
    // the drag begin only after the pointer has left the panel (on a loaded machine), a
    // drag straight back into that program finds nothing until the pointer has been over
    // another window, as a hand moving about would be.
    bool carriedInto(QPoint at)
    {
        const QByteArray over = "over " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y());
        const QPoint panel = panelFrame().center();
        return QTest::qWaitFor([&] {
            if (pointer.moveTo(at + QPoint(1, 0)) && pointer.moveTo(at) && wayland->waitFor(over, 200))
                return true;
            pointer.glideTo(panel, 40);
            pointer.glideTo(at, 40);
            return false;
        }, waitMilliseconds);
    }

    bool dropOnThePanel()
    {
        const QPoint centre = panelFrame().center();
        return pointer.glideTo(centre) && pointer.moveTo(centre + QPoint(0, 5)) && wayland->waitFor("accepted") && pointer.release()
            && wayland->waitFor("done");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(pointer.start());
        wayland = std::make_unique<Peer>(QStringLiteral(WAYLAND_PEER), QStringList { file, QStringLiteral("copied in a Wayland program") },
            Compositor::waylandClient());
        QCOMPARE(wayland->waitFor("ready"), QByteArray("1280 800"));
    }

    void init()
    {
        Preferences::open().clear();
    }

    void cleanup()
    {
        pointer.release();
        if (std::exchange(dragging, false))
            wayland->waitFor("done");
        setup.stop();
    }

    // Mutter forwards the drag to the X window under the pointer: the panel above the
    // Wayland window takes it.
    void dropFromAWaylandProgram()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QVERIFY(atTheRightEdge(panelFrame()));

        QVERIFY(dropOnThePanel());
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), setup.kept(), waitMilliseconds);
        QVERIFY(setup.panelStays(true, limit));
    }

    void dragEndingElsewhereHidesTheEmptyPanel()
    {
        QVERIFY(start());
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QVERIFY(pointer.glideTo(elsewhere) && pointer.release());
        QVERIFY(wayland->waitFor("received"));

        QTRY_VERIFY_WITH_TIMEOUT(!setup.panelShown(), waitMilliseconds);
        QVERIFY2(sinceStart.elapsed() >= limit - 100, qPrintable(QString::number(sinceStart.elapsed())));
        QVERIFY2(sinceStart.elapsed() < limit + 2000, qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(RunningDovrel::command({ QStringLiteral("list") }), QByteArray());
    }

    // Past the limit, the drag is still over the panel: the drop lands.
    void dragHeldOverThePanelIsNotCutShort()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        const QPoint centre = panelFrame().center();
        QVERIFY(pointer.glideTo(centre));
        QVERIFY(setup.panelStays(true, limit + 2000));
        QVERIFY(dropOnThePanel());
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), setup.kept(), waitMilliseconds);
    }

    // Over the Wayland window that fills the screen: the pointer moved onto the panel goes
    // from that window to the panel.
    void panelAtTheRightEdgeAboveAWaylandWindow()
    {
        QVERIFY(start());
        QVERIFY(pointerInWaylandProgram(elsewhere));
        RunningDovrel::command({ QStringLiteral("show") });
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QVERIFY(atTheRightEdge(panelFrame()));

        QVERIFY(pointerInXWindow(panelFrame().center(), RunningDovrel::panel()));
        QVERIFY(wayland->waitFor("left"));
    }

    // It comes up whole on the screen, and the pointer over it reaches it.
    void mainWindowTakesThePointer()
    {
        QVERIFY(start());
        RunningDovrel::command({});
        QTRY_VERIFY_WITH_TIMEOUT(RunningDovrel::mainWindowShown(), waitMilliseconds);
        const std::optional<quintptr> window = RunningDovrel::mainWindow();
        const QRect frame = Desktop::placed(window.value_or(0)).frame;
        QVERIFY(QRect(0, 0, Compositor::width, Compositor::height).contains(frame));
        QVERIFY(frame.width() >= 400 && frame.height() >= 300);
        QVERIFY(pointerInXWindow(frame.center(), window));
    }

    void dragOutIntoAWaylandProgram_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QByteArray>("received");
        QTest::newRow("a file") << QStringList { file } << QUrl::fromLocalFile(file).toEncoded();
        QTest::newRow("a text") << QStringList { QStringLiteral("--text"), QStringLiteral("Meet at noon") } << QByteArray("Meet at noon");
        QTest::newRow("a link") << QStringList { QStringLiteral("--text"), QStringLiteral("https://example.org/page?q=1") }
                                << QByteArray("https://example.org/page?q=1");
    }

    // Mutter carries the drag of an X client into the Wayland window under the pointer.
    void dragOutIntoAWaylandProgram()
    {
        QFETCH(QStringList, added);
        QFETCH(QByteArray, received);
        QVERIFY(start());
        QVERIFY(RunningDovrel::put(added));
        QVERIFY(pointerInXWindow(RunningDovrel::firstRow(), RunningDovrel::panel()));
        QVERIFY(pointer.press() && pointer.glideTo(elsewhere, 10));
        QVERIFY(carriedInto(elsewhere));
        QVERIFY(pointer.release());
        QCOMPARE(wayland->waitFor("received"), received);
    }

    void copyInAWaylandProgramReachesTheShelf()
    {
        Preferences::open().setValue(QStringLiteral("watchClipboard"), true);
        QVERIFY(start());
        QVERIFY(pointerInWaylandProgram(elsewhere) && pointer.press() && pointer.release());
        QVERIFY(wayland->waitFor("copied"));
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), QByteArray("text\tcopied in a Wayland program\tcopied in a Wayland program\n"), waitMilliseconds);
    }

    // A drag that took too long went without the panel; pushed against the screen's edge it
    // brings the panel back.
    void screenEdgeBringsThePanelBack()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QVERIFY(pointer.glideTo(elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!setup.panelShown(), waitMilliseconds);

        QVERIFY(pointer.glideTo(screenEdge));
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
    }
};

int main(int argc, char* argv[])
{
    Compositor compositor;
    if (!compositor.start()) {
        std::fprintf(stderr, "the headless compositor could not be started\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestWaylandSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WaylandSession.moc"
