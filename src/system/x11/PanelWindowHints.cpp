#include "PanelWindowHints.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {
Display* qtDisplay()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

bool hasState(Display* display, Window window, Atom state)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, atom(display, "_NET_WM_STATE"), 0, 1024, False, XA_ATOM,
        &type, &format, &count, &after, &data);
    bool found = false;
    if (status == Success && type == XA_ATOM && format == 32)
        for (unsigned long i = 0; i < count; ++i)
            found = found || reinterpret_cast<const Atom*>(data)[i] == state;
    if (data)
        XFree(data);
    return found;
}
}

void PanelWindowHints::prepareForMapping(quintptr window)
{
    Display* display = qtDisplay();
    if (!display)
        return;
    // Qt adds its own states to these when it maps the window.
    for (const char* name : { "_NET_WM_STATE_STICKY", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER" }) {
        const Atom state = atom(display, name);
        if (!hasState(display, window, state))
            XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
                reinterpret_cast<const unsigned char*>(&state), 1);
    }
    // Qt names only its Qt::Tool windows so, and makes those transient for a window of its own.
    const Atom utility = atom(display, "_NET_WM_WINDOW_TYPE_UTILITY");
    XChangeProperty(display, window, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&utility), 1);
    const long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
    XFlush(display);
}

void PanelWindowHints::wantsNoAttention(quintptr window)
{
    Display* display = qtDisplay();
    if (!display)
        return;
    // A request to change a state of a mapped window goes to the root window (EWMH).
    XEvent change {};
    change.xclient.type = ClientMessage;
    change.xclient.window = window;
    change.xclient.message_type = atom(display, "_NET_WM_STATE");
    change.xclient.format = 32;
    const long remove = 0, fromApplication = 1;
    change.xclient.data.l[0] = remove;
    change.xclient.data.l[1] = long(atom(display, "_NET_WM_STATE_DEMANDS_ATTENTION"));
    change.xclient.data.l[3] = fromApplication;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &change);
    XFlush(display);
}

bool PanelWindowHints::takeFocus(quintptr window)
{
    Display* display = qtDisplay();
    if (!display)
        return false;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}

bool PanelWindowHints::compositing()
{
    Display* display = qtDisplay();
    if (!display)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, name.constData())) != None;
}
