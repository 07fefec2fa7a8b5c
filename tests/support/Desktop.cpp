#include "Desktop.h"

#include <QProcess>

namespace {
constexpr int waitMilliseconds = 20'000;

QString windowId(quintptr window)
{
    return QString::number(window);
}
}

QByteArray Desktop::output(const QString& program, const QStringList& arguments, int* exitCode)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(waitMilliseconds))
        return {};
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

QList<quintptr> Desktop::visibleWindows(const QString& classPattern)
{
    QList<quintptr> windows;
    const QByteArray ids = output(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), classPattern });
    for (const QByteArray& id : ids.split('\n'))
        if (!id.isEmpty())
            windows.append(id.toULongLong());
    return windows;
}

QString Desktop::windowType(quintptr window)
{
    const QByteArray line = output(QStringLiteral("xprop"), { QStringLiteral("-id"), windowId(window), QStringLiteral("_NET_WM_WINDOW_TYPE") });
    return QString::fromUtf8(line).section(QStringLiteral(" = "), 1).section(u',', 0, 0).trimmed();
}

QRect Desktop::geometry(quintptr window)
{
    QRect rect;
    const QString lines = QString::fromUtf8(output(QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId(window) }));
    for (const QString& line : lines.split(u'\n')) {
        const QString name = line.section(u'=', 0, 0);
        const int value = line.section(u'=', 1).toInt();
        if (name == u"X")
            rect.moveLeft(value);
        else if (name == u"Y")
            rect.moveTop(value);
        else if (name == u"WIDTH")
            rect.setWidth(value);
        else if (name == u"HEIGHT")
            rect.setHeight(value);
    }
    return rect;
}

quintptr Desktop::focusedWindow()
{
    return output(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }).trimmed().toULongLong();
}
