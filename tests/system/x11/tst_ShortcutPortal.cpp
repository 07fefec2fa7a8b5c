/*
 * Plays the desktop portal on the test's session bus and checks how HotKeys binds shortcuts
 * through it, hears them and does without it. FakePortal answers the calls on a connection of its
 * own, keeps the session path and the shortcuts it was given, and sends activations when a test
 * asks. The object is registered once, while its service name is taken before each test and given
 * up after it. HotKeys is created in each test only after the environment and the service name are
 * as that test needs them.
 */
#include "HotKeys.h"
#include "Peer.h"
#include "SessionBus.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QProcess>
#include <QTest>


namespace {
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The desktop portal's global shortcuts as a desktop offers them, on its own connection.
class FakePortal : public QDBusVirtualObject {
public:
    // QDBusConnection is a handle, so this copy and the fixture's member share one connection.
    explicit FakePortal(QDBusConnection connection)
        : connection(connection)
    {
    }

    QString introspect(const QString&) const override { return {}; }

    // Calls are told apart by member name alone, whatever their interface. Returning false makes
    // Qt answer with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        // Every property read gets the same unsigned 1, wrapped in a variant as the D-Bus
        // properties interface requires.
        if (message.member() == QLatin1String("Get"))
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
        else if (message.member() == QLatin1String("CreateSession"))
            createSession(message);
        else if (message.member() == QLatin1String("BindShortcuts"))
            bindShortcuts(message);
        else
            return false;
        return true;
    }

    // The arguments follow the portal's signature: session, shortcut id, timestamp and options.
    // The session is a parameter so that a test can also name one that is not HotKeys' own.
    void activate(const QString& inSession, const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(desktopPath, shortcutsInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(inSession)) << id << quint64(0) << QVariantMap();
        connection.send(signal);
    }

    QString session;
    // Each bound shortcut's id with its properties.
    QList<std::pair<QString, QVariantMap>> bound;

private:
    // The caller's unique bus name as the portal writes it in object paths: ":1.42" becomes
    // "1_42".
    static QString caller(const QDBusMessage& message)
    {
        return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    // The portal answers in two steps: the reply names a request object, and a Response signal
    // from that object carries the result. The caller chose both tokens, so it can work out the
    // request path and listen there before it calls. With token "t" the caller ":1.42" gets
    // "/org/freedesktop/portal/desktop/request/1_42/t".
    void createSession(const QDBusMessage& message)
    {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        const QString request = desktopPath + QStringLiteral("/request/") + caller(message) + QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        session = desktopPath + QStringLiteral("/session/") + caller(message) + QLatin1Char('/') + options.value(QStringLiteral("session_handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // 0 means success. The session handle travels as a string here, though other messages pass
        // it as an object path.
        response << 0u << QVariantMap { { QStringLiteral("session_handle"), session } };
        connection.send(response);
    }

    void bindShortcuts(const QDBusMessage& message)
    {
        // Each call replaces the list, so `bound` shows the latest call and not a sum of several.
        bound.clear();
        // The first argument is the session; the second is the array of shortcuts, each a
        // structure of an id and its properties.
        const QDBusArgument list = message.arguments().value(1).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap properties;
            list.beginStructure();
            // Has to read in the order of the structure's fields, as QDBusArgument moves forward
            // with each value.
            list >> id >> properties;
            list.endStructure();
            bound.append({ id, properties });
        }
        list.endArray();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(desktopPath + QStringLiteral("/request/bind")))));
    }

    QDBusConnection connection;
};
}

class TestShortcutPortal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void bindsThroughThePortal_data();
    void bindsThroughThePortal();
    void activation_data();
    void activation();
    void grabsWhereThePortalIsNotOffered();

private:
    // Points HotKeys at an X server or none, in a Wayland session or not.
    void session(bool xServer, bool wayland);

    // The display the test was started with, kept because session() removes it from the
    // environment.
    QByteArray display;
    // Not connected until initTestCase; the empty name only fills the member until then.
    QDBusConnection connection { QString() };
    std::unique_ptr<FakePortal> portal;
};

void TestShortcutPortal::initTestCase()
{
    display = qgetenv("DISPLAY");
    // A connection under its own name is separate from QDBusConnection::sessionBus(), so the
    // portal has its own unique name on the bus, as another program would.
    connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
    portal = std::make_unique<FakePortal>(connection);
    QVERIFY(connection.registerVirtualObject(desktopPath, portal.get()));
}

void TestShortcutPortal::init()
{
    // Taken anew for each test, since cleanup and the last test give it up.
    QVERIFY(connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    portal->session.clear();
    portal->bound.clear();
    // Starts without an X server; a test that needs one calls session() again before it creates
    // HotKeys.
    session(false, true);
}

void TestShortcutPortal::cleanup()
{
    connection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
}

void TestShortcutPortal::session(bool xServer, bool wayland)
{
    if (xServer)
        qputenv("DISPLAY", display);
    else
        qunsetenv("DISPLAY");
    if (wayland)
        qputenv("WAYLAND_DISPLAY", "wayland-0");
    else
        qunsetenv("WAYLAND_DISPLAY");
}

void TestShortcutPortal::bindsThroughThePortal_data()
{
    QTest::addColumn<bool>("xServer");
    QTest::newRow("no X server") << false;
    QTest::newRow("Wayland session with Xwayland") << true;
}

// Where the portal binds the combination, the X grab is not taken as well.
void TestShortcutPortal::bindsThroughThePortal()
{
    QFETCH(bool, xServer);
    session(xServer, true);
    HotKeys hotKeys;
    hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [] { }, QStringLiteral("Show or hide the shelf"));
    // Binding takes several messages over the bus, so the result is waited for.
    QTRY_COMPARE(portal->bound.size(), 1);
    QCOMPARE(portal->bound[0].first, QStringLiteral("1"));
    QCOMPARE(portal->bound[0].second.value(QStringLiteral("description")).toString(), QStringLiteral("Show or hide the shelf"));
    QCOMPARE(portal->bound[0].second.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+d"));
    if (xServer) {
        qputenv("DISPLAY", display);
        Peer holder({ QStringLiteral("grab") });
        // A key grab fails when another client already has the combination. Xlib's default error
        // handler would then end the peer before it prints "grabbed", so this line proves that
        // HotKeys left the key alone.
        QVERIFY(holder.waitFor("grabbed"));
    }
}

void TestShortcutPortal::activation_data()
{
    QTest::addColumn<bool>("ownSession");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("runs");

    QTest::newRow("its shortcut") << true << QStringLiteral("1") << 1;
    QTest::newRow("a shortcut it never bound") << true << QStringLiteral("9") << 0;
    // The id is one that was bound, so only the session path can tell this activation apart.
    QTest::newRow("another program's session") << false << QStringLiteral("1") << 0;
}

// Signals arrive in order, so once the second shortcut has run the first one was handled.
void TestShortcutPortal::activation()
{
    QFETCH(bool, ownSession);
    QFETCH(QString, id);
    QFETCH(int, runs);
    HotKeys hotKeys;
    int first = 0;
    int second = 0;
    hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [&] { ++first; });
    hotKeys.registerHotKey(2, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, [&] { ++second; });
    // Both shortcuts have to come in one call, as a second call would replace the first. The
    // session path is known by then too, because the session is created before anything is bound.
    QTRY_COMPARE(portal->bound.size(), 2);

    portal->activate(ownSession ? portal->session : desktopPath + QStringLiteral("/session/other/1"), id);
    // Sent after the signal under test; without it, a row expecting 0 runs could pass before that
    // signal had arrived.
    portal->activate(portal->session, QStringLiteral("2"));
    QTRY_COMPARE(second, 1);
    QCOMPARE(first, runs);
}

void TestShortcutPortal::grabsWhereThePortalIsNotOffered()
{
    // Withdrawn before HotKeys is created, so it never finds the portal. cleanup gives the name up
    // again, which then changes nothing.
    connection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    session(true, true);
    HotKeys hotKeys;
    int runs = 0;
    hotKeys.registerHotKey(1, Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, [&] { ++runs; });
    // The grab is taken once the bus has answered that nobody offers the portal.
    QVERIFY(QTest::qWaitFor([&] {
        // A press sent before the grab is taken is lost, so each attempt presses again and waits
        // 200 ms, for up to 5 seconds in all. More than one press may count, hence the check for
        // more than 0.
        return xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+alt+d") }) && QTest::qWaitFor([&] { return runs > 0; }, 200);
    }, 5000));
}

DOVREL_X11_TEST_MAIN(QCoreApplication, TestShortcutPortal, Desk::Bare, SessionBus)

#include "tst_ShortcutPortal.moc"
