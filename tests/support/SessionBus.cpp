/*
 * Runs dbus-daemon on a socket in the temporary folder and passes its printed address on through
 * the environment, so only programs started afterwards inherit it.
 */
#include "SessionBus.h"

#include <QDir>

bool SessionBus::start()
{
    daemon.setStandardErrorFile(QProcess::nullDevice());
    daemon.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
        QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath() });
    QByteArray address;
    // The address may arrive in pieces; the newline completes it.
    while (!address.endsWith('\n')) {
        if (!daemon.waitForReadyRead(20000))
            return false;
        address += daemon.readAllStandardOutput();
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.trimmed());
    return true;
}
