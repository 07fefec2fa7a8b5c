#include "ForeignTimes.h"

#include "DragSelection.h"
#include "XDisplay.h"

#include <QCoreApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>


namespace {
constexpr quint8 sentByClient = 0x80;

ForeignTimes* installed = nullptr;

// As X compares times: they wrap around after about 49 days.
bool later(quint32 time, quint32 than)
{
    return qint32(time - than) > 0;
}

// Where the event keeps the time Qt takes up from it; none for the other events. The input
// extension's events all keep theirs at the same place.
quint32* timeOf(xcb_generic_event_t* event, int inputOpcode, int fixesEvent)
{
    // XFixes' selection notice: its time follows the window, owner and selection.
    if ((event->response_type & ~sentByClient) == fixesEvent)
        return reinterpret_cast<quint32*>(reinterpret_cast<char*>(event) + 16);
    switch (event->response_type & ~sentByClient) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        return &reinterpret_cast<xcb_key_press_event_t*>(event)->time;
    case XCB_PROPERTY_NOTIFY:
        return &reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
    case XCB_SELECTION_CLEAR:
        return &reinterpret_cast<xcb_selection_clear_event_t*>(event)->time;
    case XCB_SELECTION_REQUEST:
        return &reinterpret_cast<xcb_selection_request_event_t*>(event)->time;
    case XCB_SELECTION_NOTIFY:
        return &reinterpret_cast<xcb_selection_notify_event_t*>(event)->time;
    case XCB_GE_GENERIC:
        if (reinterpret_cast<xcb_ge_generic_event_t*>(event)->extension == inputOpcode)
            return reinterpret_cast<quint32*>(reinterpret_cast<char*>(event) + 12);
        return nullptr;
    default:
        return nullptr;
    }
}

// A selection request carries the time its sender chose; events sent by clients carry
// whatever they wrote; the rest the server dated itself.
bool datedByAnotherProgram(const xcb_generic_event_t* event)
{
    return (event->response_type & sentByClient) || (event->response_type & ~sentByClient) == XCB_SELECTION_REQUEST;
}
}

ForeignTimes::ForeignTimes() = default;

ForeignTimes::~ForeignTimes() = default;

void ForeignTimes::install()
{
    Display* display = XDisplay::ofQt();
    if (!display || installed)
        return;
    installed = new ForeignTimes;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &installed->inputOpcode, &event, &error))
        installed->inputOpcode = -1;
    if (XQueryExtension(display, "XFIXES", &opcode, &installed->fixesEvent, &error))
        installed->fixesEvent += XFixesSelectionNotify;
    else
        installed->fixesEvent = -1;
    QCoreApplication::instance()->installNativeEventFilter(installed);
}

bool ForeignTimes::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    quint32* time = timeOf(event, inputOpcode, fixesEvent);
    if (!time || *time == XCB_CURRENT_TIME)
        return false;
    if (!datedByAnotherProgram(event)) {
        if (later(*time, latestEventTime))
            latestEventTime = *time;
        return false;
    }
    if (!aheadOfServer(*time))
        return false;
    if (event->response_type == XCB_SELECTION_REQUEST
        && DragSelection::shared().answerFromKept(*reinterpret_cast<const xcb_selection_request_event_t*>(event)))
        return true;
    *time = latestEventTime;
    return false;
}

// Asks the server only about a time later than any it has put on an event so far.
bool ForeignTimes::aheadOfServer(quint32 time)
{
    if (!later(time, latestEventTime))
        return false;
    const std::optional<quint32> now = serverTime();
    return now && later(time, *now);
}

// The server dates every property change: an empty append to a window of its own.
std::optional<quint32> ForeignTimes::serverTime()
{
    if (!clock) {
        clock = XDisplay::open([](XEvent&) {});
        if (!clock)
            return std::nullopt;
        XSetWindowAttributes attributes {};
        attributes.event_mask = PropertyChangeMask;
        clockWindow = XCreateWindow(clock->get(), clock->root(), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
            CopyFromParent, CWEventMask, &attributes);
    }
    Display* x = clock->get();
    XChangeProperty(x, clockWindow, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(x, clockWindow, PropertyChangeMask, &event);
    return quint32(event.xproperty.time);
}
