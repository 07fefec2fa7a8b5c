/*
 * Binds shortcuts through the desktop portal in asynchronous steps. The constructor asks whether
 * the interface exists, a good reply starts createSession, and the response arrives in
 * sessionCreated, which stores the session and sends what has been collected so far. An empty
 * session therefore means "not ready yet", and bind may be called right after construction.
 * Without a bus, the interface or a session, unavailable is emitted instead.
 */
#include "ShortcutPortal.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QUuid>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString desktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");

QDBusMessage portalCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, desktopPath, shortcutsInterface, method);
}

QString newToken()
{
    // The token becomes the last part of an object path, which allows no braces or dashes; Id128
    // writes the UUID as 32 hex digits alone.
    return QStringLiteral("dovrel") + QUuid::createUuid().toString(QUuid::Id128);
}

// Portals answer with the session handle as a string or as an object path.
QString handleText(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}
}

Q_DECLARE_METATYPE(ShortcutPortal::Shortcut)

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutPortal::Shortcut& shortcut)
{
    // The order of the fields is the wire format, so the reading operator below must keep to the
    // same one.
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

// Shortcuts are only sent here, but qDBusRegisterMetaType needs both operators to compile.
const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutPortal::Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

ShortcutPortal::ShortcutPortal(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Queued because nobody can be connected to the signal while the constructor still runs;
        // emitted directly, it would be lost.
        QMetaObject::invokeMethod(this, &ShortcutPortal::unavailable, Qt::QueuedConnection);
        return;
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(service, desktopPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    // The version itself is not looked at: an error in reply means that the interface is not
    // there.
    ask << shortcutsInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call->isError())
            emit unavailable();
        else
            createSession();
    });
}

void ShortcutPortal::bind(const QString& id, const QString& description, const QString& trigger)
{
    // An id bound again replaces its earlier entry, so the list holds each id once.
    shortcuts.removeIf([&](const Shortcut& shortcut) { return shortcut.id == id; });
    shortcuts.append({ id,
        { { QStringLiteral("description"), description }, { QStringLiteral("preferred_trigger"), trigger } } });
    // Before the session exists the entry just waits in the list, and sessionCreated sends it.
    if (!session.isEmpty())
        bindAll();
}

// The portal answers on a request object named after our bus name and a token of ours;
// listening there before asking means the answer cannot be missed.
void ShortcutPortal::createSession()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString token = newToken();
    bus.connect(service, requestPath(token), requestInterface, QStringLiteral("Response"), this,
        SLOT(sessionCreated(uint, QVariantMap)));
    QDBusMessage create = portalCall(QStringLiteral("CreateSession"));
    // The first token names the request object that answers, as in requestPath; the second is for
    // the session itself.
    create << QVariantMap { { QStringLiteral("handle_token"), token }, { QStringLiteral("session_handle_token"), newToken() } };
    bus.asyncCall(create);
}

void ShortcutPortal::sessionCreated(uint response, const QVariantMap& results)
{
    if (!session.isEmpty())
        return;
    // Response 0 is success. Any other code leaves the session empty and so ends in unavailable,
    // as does a success without a handle.
    if (response == 0)
        session = handleText(results.value(QStringLiteral("session_handle")));
    if (session.isEmpty()) {
        emit unavailable();
        return;
    }
    QDBusConnection::sessionBus().connect(service, desktopPath, shortcutsInterface, QStringLiteral("Activated"), this,
        SLOT(shortcutActivated(QDBusObjectPath, QString)));
    if (!shortcuts.isEmpty())
        bindAll();
}

void ShortcutPortal::bindAll()
{
    // Both types must be registered before the list is marshalled into the call; registering them
    // again on later calls does no harm. The whole list is sent each time, not just the newest
    // shortcut.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusMessage bindCall = portalCall(QStringLiteral("BindShortcuts"));
    bindCall << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts) << QString()
             << QVariantMap { { QStringLiteral("handle_token"), newToken() } };
    QDBusConnection::sessionBus().asyncCall(bindCall);
}

void ShortcutPortal::shortcutActivated(const QDBusObjectPath& activatedSession, const QString& id)
{
    // The signal comes from the portal's shared object, not from one of the session's own, so the
    // handle it carries has to be compared.
    if (activatedSession.path() == session)
        emit activated(id);
}

QString ShortcutPortal::requestPath(const QString& token) const
{
    // The portal builds the same path from our bus name, so the two must agree exactly: ":1.42"
    // loses its colon and becomes "1_42", giving /org/freedesktop/portal/desktop/request/1_42/ and
    // then the token.
    QString sender = QDBusConnection::sessionBus().baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return desktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}
