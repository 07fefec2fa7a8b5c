#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// The windows of the test's X server as another client sees them, read with xwininfo and
// xprop, so a test compares the program's own idea with the server's.
class ServerWindows {
public:
    // Where the window is on the screen and whether it can be seen.
    struct Placed {
        QRect frame;
        bool viewable = false;
    };

    static Placed placed(quintptr window);
    // The window with the title bar and borders the window manager put around it; absent
    // until the window manager has framed it.
    static std::optional<QRect> framed(quintptr window);
    // The managed windows from the bottom of the stack to the top.
    static QList<quintptr> stacking();
    static QString property(quintptr window, const QString& name);
    // What `program` prints with `arguments`.
    static QString output(const QString& program, const QStringList& arguments);
};
