#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

#include <optional>

// What the test's X server shows, asked through the programs of a user's desktop
// (xdotool, xprop) as another program would see it.
class Desktop {
public:
    // The program's standard output; empty when it could not run or did not end in time.
    static QByteArray output(const QString& program, const QStringList& arguments, int* exitCode = nullptr);
    // The windows on the screen now of the programs whose class matches `classPattern`.
    static QList<quintptr> visibleWindows(const QString& classPattern);
    // The first type named by _NET_WM_WINDOW_TYPE, e.g. "_NET_WM_WINDOW_TYPE_NORMAL".
    static QString windowType(quintptr window);
    static quintptr focusedWindow();

    // Where the window is on the screen (without a frame) and whether it can be seen.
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
    // The property as xprop prints it: "NAME(TYPE) = value".
    static QString property(quintptr window, const QString& name);
};
