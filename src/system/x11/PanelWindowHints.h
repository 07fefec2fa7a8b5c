#pragma once

#include <QtGlobal>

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
    // Window managers that did not focus a window they mapped may mark it as wanting the
    // user's attention (Mutter, KWin); a panel shown without the focus never does, so this
    // asks the window manager to take the mark off the mapped `window`.
    static void wantsNoAttention(quintptr window);
    // Gives `window` the keyboard focus, for a window the window manager never focuses
    // itself; false where that cannot be asked.
    static bool takeFocus(quintptr window);
    // A compositing manager draws transparency: it owns _NET_WM_CM_S<n> of the screen.
    static bool compositing();
};
