#include "Pointer.h"

#include "Desktop.h"

#include <QStringList>

namespace {
bool xdotool(const QStringList& arguments)
{
    int code = -1;
    Desktop::output(QStringLiteral("xdotool"), arguments, &code);
    return code == 0;
}

QStringList moveTo(QPoint at)
{
    return { QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()) };
}
}

// Browsers take a press held still for a moment as the start of a drag, and only over a
// part of the page they have seen the pointer arrive at.
bool Pointer::press(QPoint at)
{
    return xdotool(moveTo(at) + QStringList { QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3") });
}

bool Pointer::glide(QPoint from, QPoint to, int steps)
{
    QStringList arguments;
    for (int step = 1; step <= steps; ++step)
        arguments << moveTo(from + (to - from) * step / steps) << QStringLiteral("sleep") << QStringLiteral("0.08");
    return xdotool(arguments);
}

bool Pointer::release()
{
    return xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
}

bool Pointer::click(QPoint at, int button, int repeat)
{
    return xdotool(moveTo(at) + QStringList { QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
        QString::number(button) });
}

bool Pointer::keys(const QString& keys)
{
    return xdotool({ QStringLiteral("key"), keys });
}

// Targets answer the first motions over them only after a round trip; the last small
// moves and the pause let the drop land where the drag now is.
bool Pointer::drop(QPoint at)
{
    const QStringList pause { QStringLiteral("sleep"), QStringLiteral("0.3") };
    return xdotool(moveTo(at + QPoint(2, 2)) + pause + moveTo(at) + pause) && release();
}

bool Pointer::drag(QPoint from, QPoint to)
{
    const QPoint started = from + QPoint(12, 4);
    return press(from) && glide(from, started, 4) && glide(started, to) && drop(to);
}
