/*
 * Starts Xvfb as a child process, reads the display number it chose and sets the environment for
 * clients. start() must run before the Qt application is created, since Qt reads these variables
 * then.
 */
#include "XServer.h"

bool XServer::start()
{
    process.setProgram(QStringLiteral("Xvfb"));
    // The number goes to descriptor 1, the output read below. With -noreset the server keeps its
    // state when the last client leaves.
    process.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") });
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(10000))
        return false;
    // Xvfb writes the display number once it is ready for clients.
    QByteArray number;
    while (!number.endsWith('\n')) {
        if (!process.waitForReadyRead(20000))
            return false;
        number += process.readAllStandardOutput();
    }
    name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    qputenv("DISPLAY", name.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}
