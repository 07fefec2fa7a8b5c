#pragma once

#include "ChildProcess.h"

#include <QString>

// A window manager on the test's X server, for tests where focus, frames, placement or the
// desktop's own keys matter. Those that want a session bus (Mutter, KWin, xfwm4 with its
// settings daemon) get a private one.
class WindowManager {
public:
    enum class Kind { Openbox, Mutter, KWin, Xfwm4 };

    explicit WindowManager(Kind kind = Kind::Openbox)
        : kind(kind)
    {
    }
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    static QString name(Kind kind);

    // Starts it on DISPLAY and returns once it manages windows; false when it did not.
    bool start();

private:
    bool startSessionBus();
    QStringList command() const;

    Kind kind;
    ChildProcess bus;
    QString busAddress;
    ChildProcess process;
};
