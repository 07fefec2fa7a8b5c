/*
 * Opens its own X connection, lets the caller's function choose the events on it, and starts a
 * thread that notes when matching ones arrive in a list under a mutex, which firstAfter searches.
 */
#include "BareClient.h"

#include <X11/Xlib.h>

#include <poll.h>

BareClient::BareClient(const Select& select)
    : display(XOpenDisplay(nullptr))
{
    if (!display)
        return;
    type = select(display);
    // The round trip puts the selection in force before the constructor returns.
    XSync(display, False);
    thread = std::thread([this] { watch(); });
}

BareClient::~BareClient()
{
    // The thread reads the connection until it is joined, so closing comes last; its poll timeout
    // keeps the wait near 50 ms.
    stop = true;
    if (thread.joinable())
        thread.join();
    if (display)
        XCloseDisplay(display);
}

std::optional<BareClient::Clock::time_point> BareClient::firstAfter(Clock::time_point start)
{
    std::lock_guard lock(mutex);
    for (const Clock::time_point seen : changes)
        if (seen >= start)
            return seen;
    return std::nullopt;
}

void BareClient::watch()
{
    pollfd socket { ConnectionNumber(display), POLLIN, 0 };
    while (!stop) {
        poll(&socket, 1, 50);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != type)
                continue;
            std::lock_guard lock(mutex);
            changes.push_back(Clock::now());
        }
    }
}
