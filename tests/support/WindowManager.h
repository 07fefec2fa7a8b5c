#pragma once

#include "ChildProcess.h"

#include <QString>
#include <QTemporaryDir>

// A window manager on the test's X server, for tests where focus, frames, placement or the
// desktop's own keys matter. Those that want a session bus (Mutter, KWin, xfwm4 with its
// settings daemon) get a private one. i3 tiles ordinary windows; the window a test drags
// from (x11_peer drag) floats there, so that tests can place it.
class WindowManager {
public:
    enum class Kind { Openbox, Mutter, KWin, Xfwm4, I3 };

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
    // i3's configuration, written for the run.
    QTemporaryDir settings;
    ChildProcess bus;
    QString busAddress;
    ChildProcess process;
};
