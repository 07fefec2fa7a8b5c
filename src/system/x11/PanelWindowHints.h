#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

// What the floating panel asks of the X server and the window manager. The requests go out
// on Qt's own connection, so they reach the server before Qt maps the window. Where Qt does
// not run on X11 they do nothing.
class PanelWindowHints {
public:
    // Keeps `window` on every desktop: sticky, and on desktop 0xFFFFFFFF. For a window that
    // is not mapped; the window manager drops both when a window is withdrawn, so they are
    // set again before every mapping.
    static void showOnEveryDesktop(quintptr window);
    // Gives `window` the keyboard focus, for a window the window manager never focuses
    // itself; false where that cannot be asked.
    static bool takeFocus(quintptr window);
    // Where the top-left corner of `window` is on the screen as the server has it now;
    // absent where that cannot be asked.
    static std::optional<QPoint> position(quintptr window);
    // A compositing manager draws transparency: it owns _NET_WM_CM_S<n> of the screen.
    static bool compositing();
};
