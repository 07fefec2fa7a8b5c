/*
 * Registers key combinations with Plasma's shortcut service over the session bus and passes its
 * key presses on as activated. Each bind waits for the service's replies, and one subscription to
 * the component's signal, made by the first bind that gets that far, serves all ids.
 */
#include "PlasmaShortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {
const QString service = QStringLiteral("org.kde.kglobalaccel");
const QString component = QStringLiteral("dovrel");
// Make the keys active now; the user's own choice, where stored, still wins.
constexpr uint setPresent = 2;

QDBusMessage serviceCall(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), method);
    message.setArguments(arguments);
    return message;
}
}

PlasmaShortcuts::PlasmaShortcuts(QObject* parent)
    : QObject(parent)
{
}

bool PlasmaShortcuts::isPlasmaSession()
{
    // The variable is a list separated by colons, and a whole entry must match.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QLatin1String("KDE"));
}

bool PlasmaShortcuts::bind(const QString& id, const QString& description, int keys)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The component's and the action's names, each unique and as shown to the user.
    const QStringList action { component, id, QStringLiteral("Dovrel"), description };
    if (bus.call(serviceCall(QStringLiteral("doRegister"), { action })).type() != QDBusMessage::ReplyMessage)
        return false;
    // Names the action by the same four strings as doRegister, which has to come first to make it
    // known.
    const QDBusMessage set = bus.call(serviceCall(QStringLiteral("setShortcut"), { action, QVariant::fromValue(QList<int> { keys }), setPresent }));
    if (set.type() != QDBusMessage::ReplyMessage)
        return false;
    if (!listening) {
        // Asked after registering, since that is what makes the component known to the service. If
        // this or the connection fails, bind returns false and the next bind tries again.
        const QDBusReply<QDBusObjectPath> path = bus.call(serviceCall(QStringLiteral("getComponent"), { component }));
        listening = path.isValid()
            && bus.connect(service, path.value().path(), QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"),
                this, SLOT(pressed(QString, QString, qlonglong)));
    }
    return listening;
}

void PlasmaShortcuts::pressed(const QString& from, const QString& id, qlonglong)
{
    if (from == component)
        emit activated(id);
}
