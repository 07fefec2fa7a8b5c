/*
 * Opens a second X connection and hands its events to a handler from Qt's event loop, woken by a
 * notifier on the connection's socket. Requests the server may refuse go through accepts(), which
 * swaps in an error handler that counts instead of Xlib's default, which ends the program.
 */
#include "XDisplay.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace {
int refusals = 0;

int countRefusal(Display*, XErrorEvent*)
{
    ++refusals;
    return 0;
}
}

std::unique_ptr<XDisplay> XDisplay::open(Handler handler)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::unique_ptr<XDisplay>(new XDisplay(display, std::move(handler)));
}

XDisplay::XDisplay(Display* display, Handler handler)
    : display(display)
    , handler(std::move(handler))
{
    auto* notifier = new QSocketNotifier(ConnectionNumber(display), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &XDisplay::readEvents);
}

XDisplay::~XDisplay()
{
    XCloseDisplay(display);
}

_XDisplay* XDisplay::ofQt()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

unsigned long XDisplay::root() const
{
    return DefaultRootWindow(display);
}

bool XDisplay::accepts(const std::function<void()>& requests)
{
    refusals = 0;
    // The error handler is one for the whole process, so the previous one comes back afterwards.
    // XSync has to run before that, since errors for buffered requests arrive only with the
    // server's answers.
    const auto previous = XSetErrorHandler(countRefusal);
    requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    readQueuedEventsLater();
    return refusals == 0;
}

void XDisplay::readEvents()
{
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        handler(event);
    }
}

// Waiting for replies may have moved events into Xlib's queue; the socket will not tell.
void XDisplay::readQueuedEventsLater()
{
    if (XEventsQueued(display, QueuedAlready) > 0)
        QMetaObject::invokeMethod(this, &XDisplay::readEvents, Qt::QueuedConnection);
}
