/*
 * Asks the X server about windows by running xwininfo and xprop and picking the numbers out of
 * their text. The queries all go through output(), which blocks until the tool ends or ten seconds
 * pass. A tool that prints nothing yields zeros, no frame or an empty list rather than an error.
 */
#include "ServerWindows.h"

#include <QProcess>
#include <QRegularExpression>

ServerWindows::Placed ServerWindows::placed(quintptr window)
{
    const QString info = output(QStringLiteral("xwininfo"), { QStringLiteral("-id"), QString::number(window) });
    const auto number = [&](const QString& label) {
        // Matching is case-sensitive, so Width does not pick up the "Border width" line.
        return QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    return { QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                 number(QStringLiteral("Width")), number(QStringLiteral("Height"))),
        info.contains(QStringLiteral("IsViewable")) };
}

std::optional<QRect> ServerWindows::framed(quintptr window)
{
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QRegularExpressionMatch extents = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                                .match(property(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    if (!extents.hasMatch())
        return std::nullopt;
    const auto side = [&](int index) { return extents.captured(index).toInt(); };
    // The property lists left, right, top, bottom, but adjusted() takes left, top, right, bottom.
    // With extents 2, 3, 20, 4 a 200 by 100 window at 100,100 becomes 205 by 124 at 98,80.
    return placed(window).frame.adjusted(-side(1), -side(3), side(2), side(4));
}

QList<quintptr> ServerWindows::stacking()
{
    const QString line = output(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") });
    QList<quintptr> windows;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(line))
        windows.append(match.captured().toULongLong(nullptr, 16));
    return windows;
}

QString ServerWindows::property(quintptr window, const QString& name)
{
    return output(QStringLiteral("xprop"), { QStringLiteral("-id"), QString::number(window), name }).trimmed();
}

QString ServerWindows::output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
