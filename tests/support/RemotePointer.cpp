/*
 * Drives a compositor's pointer with D-Bus calls on one remote desktop session. start() must come
 * first, as it stores the object path that call() sends every later method to. moveTo() turns an
 * absolute point into an offset from the last one; moveUntil() and glideTo() only choose points
 * for it. A call that gets no proper reply comes back as false.
 */
#include "RemotePointer.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QTest>

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Linux input's code of the left button.
constexpr int leftButton = 0x110;
// A key that does nothing alone.
constexpr uint shiftKey = 0xffe1;
// Further than any screen reaches, so the pointer stops in the corner.
constexpr double farAway = -100'000;
}

// A connection of its own: the compositor ends the session when its owner goes.
RemotePointer::RemotePointer()
    : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("remote-pointer")))
{
}

RemotePointer::~RemotePointer()
{
    // The path is set as soon as a session is created, so Stop is sent even if a later step of
    // start() failed.
    if (!session.isEmpty())
        call(QStringLiteral("Stop"), {});
    QDBusConnection::disconnectFromBus(QStringLiteral("remote-pointer"));
}

bool RemotePointer::start()
{
    const QDBusMessage create = QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"));
    const QDBusReply<QDBusObjectPath> created = bus.call(create);
    if (!created.isValid())
        return false;
    session = created.value().path();
    // The compositor makes the session's keyboard at its first key.
    return call(QStringLiteral("Start"), {}) && call(QStringLiteral("NotifyKeyboardKeysym"), { shiftKey, true })
        && call(QStringLiteral("NotifyKeyboardKeysym"), { shiftKey, false });
}

bool RemotePointer::moveTo(QPoint to)
{
    // Only offsets are sent, so the push into the corner has to come first to make (0, 0) true.
    // After it, moves to (100, 50) and (130, 40) send (100, 50) and (30, -10).
    if (!placed) {
        if (!call(QStringLiteral("NotifyPointerMotionRelative"), { farAway, farAway }))
            return false;
        placed = true;
        at = QPoint(0, 0);
    }
    const QPoint by = to - at;
    if (by.isNull())
        return true;
    at = to;
    return call(QStringLiteral("NotifyPointerMotionRelative"), { double(by.x()), double(by.y()) });
}

bool RemotePointer::moveUntil(QPoint to, const std::function<bool()>& arrived)
{
    // moveTo() sends nothing for the point it is already at, so a retry without the detour would
    // cause no motion.
    return QTest::qWaitFor([&] { return moveTo(to + QPoint(1, 0)) && moveTo(to) && arrived(); }, 20'000);
}

bool RemotePointer::glideTo(QPoint to, int step)
{
    const QPoint from = placed ? at : QPoint(0, 0);
    // The longer axis sets the count: (0, 0) to (100, 30) by 40 gives 100 / 40 = 2 steps, to (50,
    // 15) and (100, 30). `step` must not be zero.
    const int steps = std::max(1, std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())) / step);
    for (int i = 1; i <= steps; ++i) {
        if (!moveTo(from + (to - from) * i / steps))
            return false;
    }
    return true;
}

bool RemotePointer::press()
{
    return call(QStringLiteral("NotifyPointerButton"), { leftButton, true });
}

bool RemotePointer::release()
{
    return call(QStringLiteral("NotifyPointerButton"), { leftButton, false });
}

bool RemotePointer::call(const QString& method, const QVariantList& arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, session, sessionInterface, method);
    message.setArguments(arguments);
    return bus.call(message).type() == QDBusMessage::ReplyMessage;
}
