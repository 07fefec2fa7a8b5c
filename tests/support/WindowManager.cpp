#include "WindowManager.h"

namespace {
const QByteArray readyLine = "window-manager-ready";
}

bool WindowManager::start()
{
    // openbox runs its start-up command once it has taken over the screen.
    process.setProgram(QStringLiteral("openbox"));
    process.setArguments({ QStringLiteral("--startup"), QStringLiteral("echo ") + QString::fromLatin1(readyLine) });
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    QByteArray output;
    while (!output.contains(readyLine)) {
        if (!process.waitForReadyRead(20000))
            return false;
        output += process.readAllStandardOutput();
    }
    return true;
}
