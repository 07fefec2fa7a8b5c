/*
 * Notices drags by joining two streams of X events: changes of the drag selection's owner, and raw
 * presses and releases of the left button. start opens a connection and watch subscribes it;
 * handle then sorts what arrives and passes it to ownerChanged, buttonPressed or buttonReleased.
 * These share leftDown and ownPress, so a change of owner is judged by the press before it. A
 * press in one of the program's own windows keeps the drag that follows from being signalled,
 * though it is still counted.
 */
#include "DragPasteboard.h"

#include "XDisplay.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <utility>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xfixes.h>

namespace {
constexpr int leftButton = 1;

// The X windows of the program's own visible top-level windows, when Qt draws through X.
QSet<Window> ownWindows()
{
    QSet<Window> windows;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // winId would create a native window for one that has none yet, hence the test of handle
        // first.
        if (window->isVisible() && window->handle())
            windows.insert(window->winId());
    }
    return windows;
}
}

DragPasteboard::DragPasteboard(QObject* parent)
    : DragMonitor(parent)
{
}

DragPasteboard::~DragPasteboard() = default;

DragPasteboard& DragPasteboard::shared()
{
    // Not deleted at exit, so its connection is not torn down among the static objects.
    static auto* pasteboard = new DragPasteboard;
    return *pasteboard;
}

bool DragPasteboard::start()
{
    if (display)
        return true;
    auto opened = XDisplay::open([this](XEvent& event) { handle(event); });
    if (!opened || !watch(*opened))
        return false;
    // Kept only once watch has succeeded, so a failed start can be tried again.
    display = std::move(opened);
    waylandSession = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return true;
}

bool DragPasteboard::watch(XDisplay& connection)
{
    Display* x = connection.get();
    int fixesError = 0;
    int inputEvent = 0;
    int inputError = 0;
    int fixesMajor = 2;
    int fixesMinor = 0;
    int inputMajor = 2;
    int inputMinor = 1;
    // The version variables go in as what the program wants and come back as what the server
    // offers. 2.1 makes 201 and passes, 2.0 makes 200 and does not.
    if (!XFixesQueryExtension(x, &fixesEventBase, &fixesError) || !XFixesQueryVersion(x, &fixesMajor, &fixesMinor)
        || !XQueryExtension(x, "XInputExtension", &inputOpcode, &inputEvent, &inputError)
        || XIQueryVersion(x, &inputMajor, &inputMinor) != Success || inputMajor * 100 + inputMinor < 201)
        return false;

    selection = XInternAtom(x, "XdndSelection", False);
    XFixesSelectSelectionInput(x, connection.root(), selection, XFixesSetSelectionOwnerNotifyMask);
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    // Raw events are selected on the root window. Master devices are enough: asking for the slaves
    // as well would report one press twice.
    XIEventMask mask { XIAllMasterDevices, int(sizeof bits), bits };
    return connection.accepts([&] { XISelectEvents(x, connection.root(), &mask, 1); });
}

void DragPasteboard::handle(XEvent& event)
{
    // The server assigns the extension's event numbers at run time, so the base has to be added.
    if (event.type == fixesEventBase + XFixesSelectionNotify) {
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notice.selection == selection)
            ownerChanged(notice.owner);
        return;
    }
    XGenericEventCookie& cookie = event.xcookie;
    // XGetEventData comes last in the test because each success must be paired with
    // XFreeEventData; type and button are copied out before that.
    if (cookie.type != GenericEvent || cookie.extension != inputOpcode || !XGetEventData(display->get(), &cookie))
        return;
    const int type = cookie.evtype;
    const int button = static_cast<const XIRawEvent*>(cookie.data)->detail;
    XFreeEventData(display->get(), &cookie);
    if (button != leftButton)
        return;
    if (type == XI_RawButtonPress)
        buttonPressed();
    else if (type == XI_RawButtonRelease)
        buttonReleased();
}

// Giving the selection up is no drag beginning; taking it, even again, is.
void DragPasteboard::ownerChanged(unsigned long owner)
{
    if (owner == None)
        return;
    // Counted whatever follows. With the button down, a press outside the program gives dragged
    // and one inside gives no signal; with it up, only a Wayland session gives draggedFromOutside.
    ++count;
    if (leftDown && !ownPress)
        emit dragged();
    else if (!leftDown && waylandSession)
        emit draggedFromOutside();
}

void DragPasteboard::buttonPressed()
{
    leftDown = true;
    // Settled at the press, since the pointer may be over another window by the time the selection
    // changes hands.
    ownPress = pointerInOwnWindow();
    emit pressed();
}

void DragPasteboard::buttonReleased()
{
    leftDown = false;
    // Cleared before the signal goes out. pressed is emitted for own presses too, released only
    // for the others.
    const bool own = std::exchange(ownPress, false);
    if (!own)
        emit released();
}

// Follows the pointer from the root window down through the window tree; the press
// belongs to the window it was made in for as long as the button is down.
bool DragPasteboard::pointerInOwnWindow()
{
    const QSet<Window> own = ownWindows();
    if (own.isEmpty())
        return false;
    bool found = false;
    display->accepts([&] {
        Window window = display->root();
        // Window managers often put a top-level window inside a frame, so the root's child may be
        // the frame and the program's window is found one query later. The walk ends at a match or
        // where no child lies under the pointer.
        while (window != None && !found) {
            Window root = None;
            Window child = None;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned int mask = 0;
            if (!XQueryPointer(display->get(), window, &root, &child, &rootX, &rootY, &x, &y, &mask))
                return;
            found = own.contains(child);
            window = child;
        }
    });
    return found;
}
