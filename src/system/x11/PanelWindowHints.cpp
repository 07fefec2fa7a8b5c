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

void PanelWindowHints::showOnEveryDesktop(quintptr window)
{
    Display* display = qtDisplay();
    if (!display)
        return;
    const Atom sticky = atom(display, "_NET_WM_STATE_STICKY");
    // Qt adds its own states to these when it maps the window.
    if (!hasState(display, window, sticky))
        XChangeProperty(display, window, atom(display, "_NET_WM_STATE"), XA_ATOM, 32, PropModeAppend,
            reinterpret_cast<const unsigned char*>(&sticky), 1);
    const long everyDesktop = 0xFFFFFFFF;
    XChangeProperty(display, window, atom(display, "_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&everyDesktop), 1);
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

std::optional<QPoint> PanelWindowHints::position(quintptr window)
{
    Display* display = qtDisplay();
    if (!display)
        return std::nullopt;
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

bool PanelWindowHints::compositing()
{
    Display* display = qtDisplay();
    if (!display)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    return XGetSelectionOwner(display, atom(display, name.constData())) != None;
}
