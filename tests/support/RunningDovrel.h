#pragma once

#include "ChildProcess.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// The real `dovrel` serving on the test's display with an empty shelf of its own, and the
// command line a user would type beside it. It is asked to quit when it goes.
class RunningDovrel {
public:
    RunningDovrel() = default;
    ~RunningDovrel();
    RunningDovrel(const RunningDovrel&) = delete;
    RunningDovrel& operator=(const RunningDovrel&) = delete;

    // Starts it with `arguments` (`--background` as a login does) and returns once it
    // answers the command line.
    bool start(const QStringList& arguments);
    bool isRunning() const;

    // Runs `dovrel` with `arguments` as a second process; what it printed.
    static QByteArray command(const QStringList& arguments, int* exitCode = nullptr);
    // The types of its windows on the screen now, sorted: the main window is a normal
    // window, the panel a utility window.
    static QStringList visibleWindowTypes();
    static bool mainWindowShown();
    static std::optional<quintptr> mainWindow();
    static std::optional<quintptr> panel();
    // Where the panel is on the screen; empty while it is not shown.
    static QRect panelFrame();
    // The middle of the newest item's row, at the top of the panel's list.
    static QPoint firstRow();
    // Puts things on the shelf as `dovrel add` with `arguments` does, then shows the panel;
    // true once both were done and the panel is on the screen.
    static bool put(const QStringList& arguments);

private:
    QTemporaryDir dataHome;
    ChildProcess served;
};
