#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QStringList>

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
    // The window's place and size on the screen, without a frame.
    static QRect geometry(quintptr window);
    static quintptr focusedWindow();
};
