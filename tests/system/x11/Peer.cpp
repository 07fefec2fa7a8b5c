#include "Peer.h"

#include <QEventLoop>
#include <QTimer>

Peer::Peer(const QStringList& arguments)
    : Peer(QStringLiteral(X11_PEER), arguments, QProcessEnvironment::systemEnvironment())
{
}

Peer::Peer(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

Peer::~Peer()
{
    process.kill();
    process.waitForFinished(5000);
}

// Sleeps in the event loop rather than between polls, so the test's own X events are
// handled the moment they arrive.
std::optional<QByteArray> Peer::waitFor(const QByteArray& word, int milliseconds)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(milliseconds);
    while (deadline.isActive()) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line == word || line.startsWith(word + ' '))
                return line.mid(word.size()).trimmed();
        }
        if (process.state() == QProcess::NotRunning)
            break;
        loop.exec();
    }
    return std::nullopt;
}

// A program starting on a loaded machine may take longer than a step of a drag.
std::optional<QPoint> Peer::waitUntilShown()
{
    const QList<QByteArray> parts = waitFor("ready", 30'000).value_or(QByteArray()).split(' ');
    if (parts.size() < 2)
        return std::nullopt;
    shown = parts.value(2).toULongLong();
    return QPoint(parts[0].toInt(), parts[1].toInt());
}

// A window manager may hold back the first motions after a press while it decides whether
// the press focuses the window (KWin), so steps go on until the drag began.
bool Peer::dragFrom(QPoint at)
{
    if (!xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1") }))
        return false;
    constexpr int steps = 40;
    for (int step = 1; step <= steps; ++step) {
        if (!pointerTo(at + QPoint(8 * step, step)))
            return false;
        if (waitFor("exec", step < steps ? 100 : 10'000))
            return true;
    }
    return false;
}

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

bool pointerTo(QPoint at)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) });
}

bool pressAndMove(QPoint at)
{
    QStringList steps { QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1") };
    for (int step = 1; step <= 8; ++step)
        steps << QStringLiteral("mousemove") << QString::number(at.x() + 8 * step) << QString::number(at.y() + step);
    return xdotool(steps);
}

bool releaseAt(QPoint at)
{
    return xdotool({ QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("mouseup"), QStringLiteral("1") });
}
