#pragma once

#include <QPoint>
#include <QtGlobal>

#include <optional>

// What the floating panel asks of the X server and the window manager. The requests go out
// on Qt's own connection, so they reach the server before Qt maps the window. Where Qt does
// not run on X11 they do nothing.
class PanelWindowHints {
public:
    // Asks for what the panel keeps while it is shown: a utility window, on every desktop
    // (sticky, and on desktop 0xFFFFFFFF), above other windows, and left out of task bars
    // and pagers. For a window that is not mapped; the window manager drops the states when
    // a window is withdrawn, so they are set again before every mapping.
    static void prepareForMapping(quintptr window);
    // Whether the window manager is done with the unmapped `window`: it has no WM_STATE or
    // one of Withdrawn. Until then the window may not be mapped again (ICCCM 4.1.4): the
    // window manager, withdrawing it, clears its desktop and states (Mutter deletes
    // _NET_WM_DESKTOP and _NET_WM_STATE, KWin resets them), those asked for the next
    // mapping among them. True where Qt does not run on X11.
    static bool withdrawn(quintptr window);
    // Asks again, of the mapped `window`, for the desktop and states prepareForMapping set:
    // a window manager that had not yet withdrawn the window from its last showing clears
    // them as it does, after they were set.
    static void restate(quintptr window);
    // Window managers that did not focus a window they mapped may mark it as wanting the
    // user's attention (Mutter, KWin); a panel shown without the focus never does, so this
    // asks the window manager to take the mark off the mapped `window`.
    static void wantsNoAttention(quintptr window);
    // Where the mapped `window` is on the screen as the X server has it now; absent where
    // that cannot be asked.
    static std::optional<QPoint> position(quintptr window);
    // Asks the window manager to move `window` to `position`, even where Qt believes it is
    // there already and would ask nothing.
    static void moveTo(quintptr window, QPoint position);
    // Gives `window` the keyboard focus, for a window the window manager never focuses
    // itself; false where that cannot be asked.
    static bool takeFocus(quintptr window);
    // A compositing manager draws transparency: it owns _NET_WM_CM_S<n> of the screen.
    static bool compositing();
};
