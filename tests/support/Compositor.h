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

    // False when either did not come up; XDG_RUNTIME_DIR must be a private folder.
    bool start();

    // The environment of a native Wayland client.
    static QProcessEnvironment waylandClient();

private:
    bool startMutter();
    // What the log says after `label` once it has said it; empty when it did not in time.
    QString logged(const QString& label);

    SessionBus bus;
    ChildProcess mutter;
    QTemporaryDir logFolder;
};
