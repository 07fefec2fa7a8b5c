#include "HotKeys.h"
#include "Peer.h"
#include "SessionBus.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// Plasma's own shortcut service (the real kglobalaccel5, started by the test's session bus
// on demand) on the test's X server, with no desktop portal on that bus.
namespace {
bool pressHotKey()
{
    return xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d") });
}
}

class TestPlasmaShortcuts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        // A Wayland session in name: HotKeys asks the portal first, which is not there.
        qputenv("WAYLAND_DISPLAY", "wayland-0");
    }

    // The press reaches the program through the service, and only once: the X grab is not
    // taken as well.
    void hotKeysHearTheKeyThroughThePlasmaService()
    {
        HotKeys hotKeys;
        QSignalSpy settled(&hotKeys, &HotKeys::reachChanged);
        int runs = 0;
        hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [&] { ++runs; }, QStringLiteral("Show or hide the shelf"));
        QVERIFY(settled.wait(20000));
        QVERIFY(!hotKeys.heardOnlyInXWindows());

        for (int press = 1; press <= 2; ++press) {
            QVERIFY(pressHotKey());
            QTRY_COMPARE(runs, press);
        }
        QTest::qWait(300);
        QCOMPARE(runs, 2);
    }
};

DOVREL_X11_TEST_MAIN(QCoreApplication, TestPlasmaShortcuts, Desk::Bare, SessionBus)

#include "tst_PlasmaShortcuts.moc"
