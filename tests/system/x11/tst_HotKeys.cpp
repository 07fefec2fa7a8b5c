#include "HotKeys.h"
#include "Peer.h"
#include "XServer.h"

#include <QGuiApplication>
#include <QTest>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

class TestHotKeys : public QObject {
    Q_OBJECT

private slots:
    void runsOnTheMainThread_data();
    void runsOnTheMainThread();
    void onlyTheCombination();
    void heldDownRunsOnce();
    void combinationHeldElsewhere();

private:
    // Ctrl+Alt+D as id 1 and Ctrl+Alt+E as id 2, counting presses.
    void registerBoth(HotKeys& hotKeys);

    int d = 0;
    int e = 0;
};

void TestHotKeys::registerBoth(HotKeys& hotKeys)
{
    d = e = 0;
    QVERIFY(hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [this] { ++d; }));
    QVERIFY(hotKeys.registerHotKey(2, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, [this] { ++e; }));
}

void TestHotKeys::runsOnTheMainThread_data()
{
    QTest::addColumn<QStringList>("locks");
    QTest::newRow("no lock") << QStringList {};
    QTest::newRow("CapsLock on") << QStringList { QStringLiteral("Caps_Lock") };
    QTest::newRow("NumLock on") << QStringList { QStringLiteral("Num_Lock") };
    QTest::newRow("both on") << QStringList { QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock") };
}

void TestHotKeys::runsOnTheMainThread()
{
    QFETCH(QStringList, locks);
    HotKeys hotKeys;
    QThread* ranOn = nullptr;
    QVERIFY(hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [&] { ranOn = QThread::currentThread(); }));
    const auto toggleLocks = [&] { return locks.isEmpty() || xdotool(QStringList { QStringLiteral("key") } + locks); };

    QVERIFY(toggleLocks());
    const bool pressed = xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d") });
    const bool ran = QTest::qWaitFor([&] { return ranOn != nullptr; }, 5000);
    QVERIFY(toggleLocks());
    QVERIFY(pressed);
    QVERIFY(ran);
    QCOMPARE(ranOn, QCoreApplication::instance()->thread());
}

// Events arrive in order, so once Ctrl+Alt+E has run, anything sent before it has too.
void TestHotKeys::onlyTheCombination()
{
    HotKeys hotKeys;
    registerBoth(hotKeys);
    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+d"), QStringLiteral("alt+d"), QStringLiteral("d"),
        QStringLiteral("shift+ctrl+alt+d"), QStringLiteral("ctrl+alt+e") }));
    QTRY_COMPARE(e, 1);
    QCOMPARE(d, 0);

    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d") }));
    QTRY_COMPARE(d, 1);
}

// A held key repeats its press; the action runs once per press of the user's.
void TestHotKeys::heldDownRunsOnce()
{
    // Repeats every 10 ms after the first 20 ms, so holding for a moment makes plenty.
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 20, 10);
    XSync(display, False);
    HotKeys hotKeys;
    registerBoth(hotKeys);
    QVERIFY(xdotool({ QStringLiteral("keydown"), QStringLiteral("ctrl+alt+d") }));
    QTRY_COMPARE(d, 1);
    QTest::qWait(300); // the user holding the keys
    QVERIFY(xdotool({ QStringLiteral("keyup"), QStringLiteral("ctrl+alt+d"), QStringLiteral("key"), QStringLiteral("ctrl+alt+e") }));
    QTRY_COMPARE(e, 1);
    QCOMPARE(d, 1);
    XCloseDisplay(display);
}

void TestHotKeys::combinationHeldElsewhere()
{
    Peer holder({ QStringLiteral("grab") });
    QVERIFY(holder.waitFor("grabbed"));
    HotKeys hotKeys;
    d = e = 0;
    // The one held is told apart, so the program can say so and offer another.
    QVERIFY(!hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [this] { ++d; }));
    QVERIFY(hotKeys.registerHotKey(2, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, [this] { ++e; }));

    QVERIFY(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d"), QStringLiteral("ctrl+alt+e") }));
    QTRY_COMPARE(e, 1);
    QCOMPARE(d, 0);
    QVERIFY(holder.waitFor("pressed"));
}

DOVREL_X11_TEST_MAIN(QGuiApplication, TestHotKeys)
#include "tst_HotKeys.moc"
