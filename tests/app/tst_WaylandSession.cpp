#include "Compositor.h"
#include "Desktop.h"
#include "DragWatcher.h"
#include "Peer.h"
#include "Preferences.h"
#include "RemotePointer.h"
#include "RunningDovrel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>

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

bool panelShown()
{
    return RunningDovrel::panel().has_value();
}

bool panelStays(bool shown, int milliseconds)
{
    return !QTest::qWaitFor([&] { return panelShown() != shown; }, milliseconds);
}

QRect panelFrame()
{
    return Desktop::placed(RunningDovrel::panel().value_or(0)).frame;
}
}

class TestWaylandSession : public QObject {
    Q_OBJECT

    QTemporaryDir folder { QDir::home().filePath(QStringLiteral("Documents-XXXXXX")) };
    QString file;
    std::unique_ptr<Peer> wayland;
    RemotePointer pointer;
    std::unique_ptr<RunningDovrel> dovrel;

    bool start()
    {
        dovrel = std::make_unique<RunningDovrel>();
        return dovrel->start({ QStringLiteral("--background") });
    }

    // The program says where the pointer is once it has seen it.
    bool pointerInWaylandProgram(QPoint at)
    {
        const QByteArray arrived = "at " + QByteArray::number(at.x()) + ' ' + QByteArray::number(at.y());
        return pointer.moveUntil(at, [&] { return wayland->waitFor(arrived, 200).has_value(); });
    }

    // Presses in the Wayland program and moves until its drag has begun.
    bool startDrag()
    {
        return pointerInWaylandProgram(dragStart) && pointer.press() && pointer.glideTo(dragStart + QPoint(60, 10), 10) && wayland->waitFor("exec");
    }

    bool dropOnThePanel()
    {
        const QPoint centre = panelFrame().center();
        return pointer.glideTo(centre) && pointer.moveTo(centre + QPoint(0, 5)) && wayland->waitFor("accepted") && pointer.release()
            && wayland->waitFor("done");
    }

    QByteArray kept() const { return "file\treport.txt\t" + file.toUtf8() + "\n"; }

private slots:
    void initTestCase()
    {
        file = folder.filePath(QStringLiteral("report.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("a file to drag\n");
        out.close();
        wayland = std::make_unique<Peer>(QStringLiteral(WAYLAND_PEER), QStringList { file, QStringLiteral("copied in a Wayland program") },
            Compositor::waylandClient());
        QCOMPARE(wayland->waitFor("ready"), QByteArray("1280 800"));
        QVERIFY(pointer.start());
    }

    void init()
    {
        Preferences::open().clear();
    }

    void cleanup()
    {
        pointer.release();
        wayland->waitFor("done");
        dovrel.reset();
    }

    // Mutter forwards the drag to the X window under the pointer: the panel above the
    // Wayland window takes it.
    void dropFromAWaylandProgram()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        const QRect panel = panelFrame();
        QCOMPARE(panel.x() + panel.width(), panelRight);
        QCOMPARE(panel.top() + panel.height() / 2, Compositor::height / 2);

        QVERIFY(dropOnThePanel());
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), kept(), waitMilliseconds);
        QVERIFY(panelStays(true, limit));
    }

    void dragEndingElsewhereHidesTheEmptyPanel()
    {
        QVERIFY(start());
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QVERIFY(pointer.glideTo(elsewhere) && pointer.release());
        QVERIFY(wayland->waitFor("received"));

        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
        QVERIFY2(sinceStart.elapsed() >= limit - 100, qPrintable(QString::number(sinceStart.elapsed())));
        QVERIFY2(sinceStart.elapsed() < limit + 2000, qPrintable(QString::number(sinceStart.elapsed())));
        QCOMPARE(RunningDovrel::command({ QStringLiteral("list") }), QByteArray());
    }

    // Past the limit, the drag is still over the panel: the drop lands.
    void dragHeldOverThePanelIsNotCutShort()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        const QPoint centre = panelFrame().center();
        QVERIFY(pointer.glideTo(centre));
        QVERIFY(panelStays(true, limit + 2000));
        QVERIFY(dropOnThePanel());
        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), kept(), waitMilliseconds);
    }

    // A drag that took too long went without the panel; pushed against the screen's edge it
    // brings the panel back.
    void screenEdgeBringsThePanelBack()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QVERIFY(pointer.glideTo(elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);

        QVERIFY(pointer.glideTo(screenEdge));
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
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
