#include "FrameDropProxy.h"

#include "XDisplay.h"

#include <QCoreApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <xcb/xcb.h>

namespace {
void setProxy(Display* display, Window on, Window proxy)
{
    XChangeProperty(display, on, XInternAtom(display, "XdndProxy", False), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&proxy), 1);
}

bool hasName(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, window, XA_WM_NAME, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data)
        XFree(data);
    return type != None;
}
}

FrameDropProxy::FrameDropProxy(quintptr window)
    : window(window)
{
    Display* display = XDisplay::ofQt();
    if (!display)
        return;
    // By the XDND rules a proxy names itself as well.
    setProxy(display, window, window);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FrameDropProxy::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        if (reparent->window == window && reparent->event == window)
            framed(reparent->parent);
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (frame && static_cast<const xcb_configure_notify_event_t*>(message)->window == frame)
            reshaped();
        break;
    default:
        break;
    }
    return false;
}

void FrameDropProxy::framed(quintptr frame)
{
    Display* display = XDisplay::ofQt();
    this->frame = 0;
    readSize = QSize();
    if (frame == DefaultRootWindow(display))
        return;
    // The frame is the window manager's: its own name, if it gave one, stays.
    if (!hasName(display, frame))
        XChangeProperty(display, frame, XA_WM_NAME, XA_STRING, 8, PropModeReplace, nullptr, 0);
    setProxy(display, frame, window);
    // Its sizes come later.
    XSelectInput(display, frame, StructureNotifyMask);
    this->frame = frame;
    reshaped();
}

// Chromium reads a window's shape when it first sees the window and again only on a shape
// change, but window managers make a frame at 1 × 1 pixels and size it later: a frame read
// too early stays a pixel wide for Chromium, however large it grows. The server reports no
// change for clearing a shape that is not there, so the frame is shaped to its own extents
// and cleared again: two changes that show nothing, each making Chromium read the shape
// anew. A frame the window manager shaped is left alone.
void FrameDropProxy::reshaped()
{
    Display* display = XDisplay::ofQt();
    if (!frame || !display)
        return;
    Bool boundingShaped = False, clipShaped = False;
    int x = 0, y = 0, clipX = 0, clipY = 0;
    unsigned int width = 0, height = 0, clipWidth = 0, clipHeight = 0;
    if (!XShapeQueryExtents(display, frame, &boundingShaped, &x, &y, &width, &height, &clipShaped, &clipX, &clipY, &clipWidth, &clipHeight)
        || boundingShaped)
        return;
    const QSize size { int(width), int(height) };
    if (size == readSize)
        return;
    readSize = size;
    XRectangle whole { short(x), short(y), static_cast<unsigned short>(width), static_cast<unsigned short>(height) };
    for (const int kind : { ShapeBounding, ShapeInput }) {
        XShapeCombineRectangles(display, frame, kind, 0, 0, &whole, 1, ShapeSet, Unsorted);
        XShapeCombineMask(display, frame, kind, 0, 0, None, ShapeSet);
    }
    XFlush(display);
}
