#include "Desktop.h"
#include "DragToShelfSetup.h"
#include "Peer.h"
#include "Preferences.h"
#include "RunningDovrel.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>

// The real `dovrel` watching drags that another program makes on a desktop with a window
// manager: the panel comes when a drag starts, takes the drop, and goes again when the drag
// ended elsewhere and left the shelf empty.
namespace {
constexpr int waitMilliseconds = 20'000;
// The screen is 1280 wide; the panel keeps this far from its right edge.
constexpr int panelRight = 1280 - 12;
// A spot of the desktop no window covers.
const QPoint desktop(640, 900);
}

class TestDragToShelf : public QObject {
    Q_OBJECT

    DragToShelfSetup setup;
    std::unique_ptr<Peer> dragger;
    std::unique_ptr<Peer> still;
    QPoint draggerCentre;
    QPoint stillCentre;

    bool start() { return setup.start(); }

    // Clicks the other program's window, as a user does before dragging from it, and
    // returns the window that has the keyboard focus then.
    quintptr focusOnDragger()
    {
        xdotool({ QStringLiteral("mousemove"), QString::number(draggerCentre.x()), QString::number(draggerCentre.y()), QStringLiteral("click"), QStringLiteral("1") });
        return Desktop::focusedWindow();
    }

    bool startDrag()
    {
        return dragger->dragFrom(draggerCentre);
    }

    bool endDragAt(QPoint at)
    {
        return releaseAt(at) && dragger->waitFor("done");
    }

private slots:
    void initTestCase()
    {
        dragger = std::make_unique<Peer>(QStringList { QStringLiteral("drag"), setup.file });
        still = std::make_unique<Peer>(QStringList { QStringLiteral("still") });
        draggerCentre = dragger->waitUntilShown().value_or(QPoint(-1, -1));
        stillCentre = still->waitUntilShown().value_or(QPoint(-1, -1));
        QVERIFY(draggerCentre.x() >= 0 && stillCentre.x() >= 0);
    }

    void init()
    {
        Preferences::open().clear();
    }

    void cleanup()
    {
        xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
        setup.stop();
    }

    void dropOnThePanel()
    {
        QVERIFY(start());
        const quintptr focus = focusOnDragger();
        QVERIFY(focus != 0);

        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QCOMPARE(Desktop::focusedWindow(), focus);
        const QRect panel = Desktop::placed(*RunningDovrel::panel()).frame;
        QCOMPARE(panel.x() + panel.width(), panelRight);

        // The panel takes the drag once the pointer has moved over it.
        QVERIFY(xdotool({ QStringLiteral("mousemove"), QString::number(panel.center().x() - 20), QString::number(panel.center().y()),
            QStringLiteral("mousemove"), QString::number(panel.center().x()), QString::number(panel.center().y()) }));
        QVERIFY(dragger->waitFor("accepted"));
        QVERIFY(endDragAt(panel.center()));

        QTRY_COMPARE_WITH_TIMEOUT(RunningDovrel::command({ QStringLiteral("list") }), setup.kept(), waitMilliseconds);
        QVERIFY(setup.panelStays(true, 2500));
        QCOMPARE(Desktop::focusedWindow(), focus);
    }

    void dragEndingElsewhereHidesTheEmptyPanel()
    {
        QVERIFY(start());
        QVERIFY(startDrag());
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);

        QElapsedTimer sinceRelease;
        sinceRelease.start();
        QVERIFY(endDragAt(desktop));
        QTRY_VERIFY_WITH_TIMEOUT(!setup.panelShown(), waitMilliseconds);
        // A timer may fire a little early; the check on the shelf is the first one.
        QVERIFY2(sinceRelease.elapsed() >= 1400, qPrintable(QString::number(sinceRelease.elapsed())));
        QVERIFY2(sinceRelease.elapsed() < 5000, qPrintable(QString::number(sinceRelease.elapsed())));
        QCOMPARE(RunningDovrel::command({ QStringLiteral("list") }), QByteArray());
    }

    // Shown by the user, it is the user's to hide.
    void panelShownByTheHotKeyStays()
    {
        QVERIFY(start());
        QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d") }));
        QTRY_VERIFY_WITH_TIMEOUT(setup.panelShown(), waitMilliseconds);
        QVERIFY(startDrag());
        QVERIFY(endDragAt(desktop));
        QVERIFY(setup.panelStays(true, 2500));
    }

    void nothingShows_data()
    {
        QTest::addColumn<bool>("showOnDrag");
        QTest::addColumn<QPoint>("pressedAt");
        QTest::newRow("a drag with showing on drag switched off") << false << draggerCentre;
        QTest::newRow("press and move on the desktop") << true << desktop;
        QTest::newRow("press and move in another program's window") << true << stillCentre;
    }

    void nothingShows()
    {
        QFETCH(bool, showOnDrag);
        QFETCH(QPoint, pressedAt);
        const bool dragging = pressedAt == draggerCentre;
        if (!showOnDrag)
            Preferences::open().setValue(QStringLiteral("showOnDrag"), false);
        QVERIFY(start());

        QVERIFY(dragging ? startDrag() : pressAndMove(pressedAt));
        QVERIFY(setup.panelStays(false, 1500));
        QVERIFY(dragging ? endDragAt(desktop) : releaseAt(desktop));
        QVERIFY(setup.panelStays(false, 500));
    }
};

DOVREL_X11_TEST_MAIN(QCoreApplication, TestDragToShelf, Desk::WithWindowManager)
#include "tst_DragToShelf.moc"
