#pragma once

#include "ChildProcess.h"

#include <QDir>

// A private session bus for one test, its address put in the environment.
struct SessionBus {
    ChildProcess daemon;

    bool start()
    {
        daemon.setStandardErrorFile(QProcess::nullDevice());
        daemon.start(QStringLiteral("dbus-daemon"), { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--address=unix:tmpdir=") + QDir::tempPath() });
        if (!daemon.waitForStarted(10000) || !daemon.waitForReadyRead(10000))
            return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.readLine().trimmed());
        return true;
    }
};
