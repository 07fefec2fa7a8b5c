#pragma once

#include "ChildProcess.h"

// A light window manager (openbox) on the test's X server, for tests where focus, frames
// or window placement matter.
class WindowManager {
public:
    WindowManager() = default;
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it on DISPLAY and returns once it manages windows; false when it did not.
    bool start();

private:
    ChildProcess process;
};
