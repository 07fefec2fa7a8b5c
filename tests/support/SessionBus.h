#pragma once

#include "ChildProcess.h"

// A private session bus for a test; services on it (the desktop's settings, a compositor's)
// are started on demand, as in a user's session.
class SessionBus {
public:
    SessionBus() = default;
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it; false when it did not come up.
    bool start();

private:
    ChildProcess daemon;
};
