#pragma once

#include "ChildProcess.h"
#include "SessionBus.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A private Wayland session for a test: its own session bus and a headless Mutter with one
// virtual monitor, whose Xwayland serves the X clients. Once started, the test and every
// program it starts talk to them: WAYLAND_DISPLAY, DISPLAY, XAUTHORITY and the bus address
// are set, and Qt is left to choose its platform as in a user's session.
class Compositor {
public:
    static constexpr int width = 1280;
    static constexpr int height = 800;

    Compositor() = default;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // Where the compositor shows its screen: nowhere, or in a window on the X server that
    // DISPLAY names when it starts (to take screenshots of).
    enum class Output { Headless, Window };

    // False when either did not come up; XDG_RUNTIME_DIR must be a private folder.
    bool start(Output output = Output::Headless);

    // The environment of a native Wayland client.
    static QProcessEnvironment waylandClient();

private:
    bool startMutter(Output output);
    // What the log says after `label` once it has said it; empty when it did not in time.
    QString logged(const QString& label);

    SessionBus bus;
    ChildProcess mutter;
    QTemporaryDir logFolder;
};
