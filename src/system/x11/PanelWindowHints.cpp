/*
 * Passes the panel's wishes on through Qt's own X connection, in two ways that depend on whether
 * the window is mapped. Before mapping, prepareForMapping writes the properties directly for the
 * window manager to read; afterwards restate and wantsNoAttention send it messages through the
 * root window. Nothing is remembered between calls: states are read back from the server each
 * time. The methods that change something end with XFlush, so their requests leave at once and do
 * not wait in Xlib's buffer.
 */
#include "PanelWindowHints.h"

#include "XDisplay.h"

#include <QList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
Atom atom(Display* display, const char* name)
{
    // False creates an atom nobody has named yet, so the result can be written to a window even
    // before another program uses the name.
    return XInternAtom(display, name, False);
}

// The states the panel keeps while it is shown.
constexpr const char* panelStates[] = { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" };
// Kept as a long because Xlib reads format-32 property data as an array of longs, even where a
// long has 64 bits; an int here would let it read past the value.
constexpr long everyDesktop = 0xFFFFFFFF;

// A request about a mapped window goes to the root window (EWMH).
void askWindowManager(Display* display, Window window, const char* message, long first, long second, long third = 0)
{
    XEvent change {};
    change.xclient.type = ClientMessage;
    change.xclient.window = window;
    change.xclient.message_type = atom(display, message);
    change.xclient.format = 32;
    change.xclient.data.l[0] = first;
    change.xclient.data.l[1] = second;
    change.xclient.data.l[2] = third;
    const long fromApplication = 1;
    change.xclient.data.l[3] = fromApplication;
    // The window manager is the client that selected SubstructureRedirect on the root window, so
    // this mask is what brings the event to it. No answer comes back; the window manager may act
    // later or not at all.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &change);
}

// The 32-bit values of a window's property of type `type`; none where it has no such property.
QList<long> propertyValues(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 1024 values are returned.
    const int status = XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count,
        &after, &data);
    QList<long> values;
    // Xlib hands 32-bit values over as longs.
    if (status == Success && actualType == type && format == 32)
        values = QList<long>(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + count);
    // A property of another type or without values can still leave a buffer, so freeing does not
    // depend on the check above.
    if (data)
        XFree(data);
    return values;
}

bool hasState(Display* display, Window window, Atom state)
{
    return propertyValues(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM).contains(long(state));
}
}

void PanelWindowHints::prepareForMapping(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return;
    // Qt adds its own states to these when it maps the window.
    for (const char* name : panelStates) {
        const Atom state = atom(display, name);
        // Appending keeps states already there, and the check keeps a window that is shown
        // repeatedly from gathering duplicates: one that has STICKY and ABOVE gets just the two
        // SKIP states.
        if (!hasState(display, window, state))
            XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                reinterpret_cast<const unsigned char*>(&state), 1);
    }
    // Qt names only its Qt::Tool windows so, and makes those transient for a window of its own.
    const Atom utility = atom(display, "_NET_WM_WINDOW_TYPE_UTILITY");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&utility), 1);
    // A plain property is enough while the window is unmapped; once it is mapped the same wish has
    // to go out as a message, as in restate.
    XChangeProperty(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    XFlush(display);
}

bool PanelWindowHints::withdrawn(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return true;
    const Atom wmState = atom(display, "WM_STATE");
    // The property WM_STATE has a type of the same name, hence the atom twice. Its first value is
    // the state: 1 (Normal) gives false, 0 gives true, and a missing property gives an empty list,
    // which must be tested before first() is called.
    const QList<long> state = propertyValues(display, window, wmState, wmState);
    constexpr long withdrawnState = 0;
    return state.isEmpty() || state.first() == withdrawnState;
}

void PanelWindowHints::restate(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return;
    // The 1 says that an application asks. This message has that mark in its second value, whereas
    // _NET_WM_STATE has a state there and the mark in its fourth, which askWindowManager fills in.
    askWindowManager(display, window, "_NET_WM_DESKTOP", everyDesktop, 1);
    const long add = 1;
    for (const char* name : panelStates)
        if (!hasState(display, window, atom(display, name)))
            askWindowManager(display, window, "_NET_WM_STATE", add, long(atom(display, name)));
    XFlush(display);
}

void PanelWindowHints::wantsNoAttention(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return;
    const long remove = 0;
    askWindowManager(display, window, "_NET_WM_STATE", remove, long(atom(display, "_NET_WM_STATE_DEMANDS_ATTENTION")));
    XFlush(display);
}

std::optional<QPoint> PanelWindowHints::position(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return std::nullopt;
    int x = 0, y = 0;
    Window child = None;
    // Translating the window's own corner (0, 0) to the root gives the place of its contents,
    // without any frame around them. The call waits for the server's reply, and fails if the two
    // windows are on different screens.
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

void PanelWindowHints::moveTo(quintptr window, QPoint position)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return;
    XMoveWindow(display, window, position.x(), position.y());
    XFlush(display);
}

bool PanelWindowHints::takeFocus(quintptr window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return false;
    // CurrentTime makes the server use its own clock, so the request is not dropped as older than
    // the last focus change. The result true means that the request was sent, not that the focus
    // has arrived; the server refuses a window that is not viewable.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}

bool PanelWindowHints::compositing()
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return false;
    // For screen 0 the name is _NET_WM_CM_S0. The selection's owner is asked for anew each time,
    // so a compositor started or stopped meanwhile is noticed.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, name.constData())) != None;
}
