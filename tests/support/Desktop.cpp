/*
 * Runs xdotool, xprop and xwininfo as child processes and parses their text into window ids,
 * rectangles and properties. Each question goes through output(), which blocks up to 20 seconds
 * and gives empty bytes on a timeout. The parsers turn empty bytes into an empty list, 0 or a null
 * value, so a failed tool looks like an absent window.
 */
#include "Desktop.h"

#include <QProcess>
#include <QRegularExpression>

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
    // False on a failed start as well as on a timeout. `exitCode` then keeps the caller's value,
    // so callers set it to -1 beforehand.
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
    // The output ends in a newline, so "12\n34\n" splits into "12", "34" and an empty piece that
    // must not become window 0.
    for (const QByteArray& id : ids.split('\n'))
        if (!id.isEmpty())
            windows.append(id.toULongLong());
    return windows;
}

QString Desktop::windowType(quintptr window)
{
    // "_NET_WM_WINDOW_TYPE(ATOM) = A, B" is cut to "A, B", then to "A"; a reply without " = "
    // gives an empty string.
    return property(window, QStringLiteral("_NET_WM_WINDOW_TYPE")).section(QStringLiteral(" = "), 1).section(u',', 0, 0).trimmed();
}

quintptr Desktop::focusedWindow()
{
    return output(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }).trimmed().toULongLong();
}

Desktop::Placed Desktop::placed(quintptr window)
{
    const QString info = QString::fromLocal8Bit(output(QStringLiteral("xwininfo"), { QStringLiteral("-id"), windowId(window) }));
    // A label that is not found gives 0. The sign is kept because a window can start left of or
    // above the screen's origin.
    const auto number = [&](const QString& label) {
        return QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info).captured(1).toInt();
    };
    return { QRect(number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
                 number(QStringLiteral("Width")), number(QStringLiteral("Height"))),
        info.contains(QStringLiteral("IsViewable")) };
}

std::optional<QRect> Desktop::framed(quintptr window)
{
    // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
    const QRegularExpressionMatch extents = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                                .match(property(window, QStringLiteral("_NET_FRAME_EXTENTS")));
    if (!extents.hasMatch())
        return std::nullopt;
    const auto side = [&](int index) { return extents.captured(index).toInt(); };
    // With extents 0, 0, 37, 0 a window at y 100 and 200 high becomes y 63 and 237 high.
    return placed(window).frame.adjusted(-side(1), -side(3), side(2), side(4));
}

QList<quintptr> Desktop::stacking()
{
    const QString line = QString::fromLocal8Bit(output(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") }));
    QList<quintptr> windows;
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(line))
        windows.append(match.captured().toULongLong(nullptr, 16));
    return windows;
}

QString Desktop::property(quintptr window, const QString& name)
{
    return QString::fromLocal8Bit(output(QStringLiteral("xprop"), { QStringLiteral("-id"), windowId(window), name })).trimmed();
}
