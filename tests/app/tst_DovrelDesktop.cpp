#include "Bookmarks.h"
#include "Desktop.h"
#include "Peer.h"
#include "Preferences.h"
#include "RunningDovrel.h"
#include "ShelfFiles.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real `dovrel` on a private X server: what opens at launch, what brings the main window
// back, and what start-up wires to the panel (the watched folder and the hot key).
namespace {
constexpr int waitMilliseconds = 20'000;

bool panelShown()
{
    return RunningDovrel::panel().has_value();
}
}

class tst_DovrelDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<RunningDovrel> dovrel;

    // Starts the instance as a login would (`--background`) or as the user would.
    bool start(const QStringList& arguments)
    {
        dovrel = std::make_unique<RunningDovrel>();
        return dovrel->start(arguments);
    }

private slots:
    void init()
    {
        Preferences::open().clear();
    }

    void cleanup()
    {
        dovrel.reset();
    }

    void mainWindowAtLaunch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shown");
        QTest::newRow("started by the user") << QStringList {} << true;
        QTest::newRow("started at login") << QStringList { "--background" } << false;
    }

    void mainWindowAtLaunch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        QVERIFY(start(arguments));
        if (shown)
            QTRY_VERIFY_WITH_TIMEOUT(RunningDovrel::mainWindowShown(), waitMilliseconds);
        else
            QCOMPARE(RunningDovrel::visibleWindowTypes(), QStringList {});
    }

    // With no tray to click, starting `dovrel` again is the way back to the window.
    void startingAgainBringsTheWindowUp()
    {
        QVERIFY(start({ "--background" }));
        int code = -1;
        RunningDovrel::command({}, &code);
        QCOMPARE(code, 0);
        QTRY_VERIFY_WITH_TIMEOUT(RunningDovrel::mainWindowShown(), waitMilliseconds);
        QVERIFY(dovrel->isRunning());
    }

    void filesArrivingShowThePanel()
    {
        QTemporaryDir watched;
        QSettings settings = Preferences::open();
        settings.setValue("watchFolderBookmark", *Bookmarks::make(watched.path()));
        settings.setValue("watchFolderName", "watched");
        settings.sync();
        QVERIFY(start({ "--background" }));
        QVERIFY(!panelShown());
        ShelfFiles::write(watched.filePath("arrived.png"), "png");
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QCOMPARE(RunningDovrel::command({ "list" }), "file\tarrived.png\t" + watched.filePath("arrived.png").toUtf8() + "\n");
    }

    void hotKeyTogglesThePanel()
    {
        QVERIFY(start({ "--background" }));
        QVERIFY(xdotool({ "key", "ctrl+alt+d" }));
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QVERIFY(xdotool({ "key", "ctrl+alt+d" }));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
    }

    void panelAtRightEdge_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("scale 1") << 1;
        QTest::newRow("scale 2") << 2;
    }

    // The server counts device pixels: 240 by 380 points, 12 points from the screen's
    // right edge (1280 pixels wide), at any scale.
    void panelAtRightEdge()
    {
        QFETCH(int, scale);
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
        const bool started = start({ "--background" });
        qunsetenv("QT_SCALE_FACTOR");
        QVERIFY(started);
        RunningDovrel::command({ "show" });
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        const QRect panel = Desktop::placed(*RunningDovrel::panel()).frame;
        QCOMPARE(panel.size(), QSize(240, 380) * scale);
        QCOMPARE(panel.x() + panel.width(), 1280 - 12 * scale);
    }
};

DOVREL_X11_TEST_MAIN(QCoreApplication, tst_DovrelDesktop)
#include "tst_DovrelDesktop.moc"
