/*
 * Runs the program as a child process and controls it from outside: commands go through a second,
 * short-lived process, and results are read from the windows on the screen. start() must come
 * before the static helpers, because it sets the data folder in the environment by which their
 * commands find the instance. The window queries look at the screen afresh on each call, so their
 * answers can change between calls.
 */
#include "RunningDovrel.h"

#include "Desktop.h"

#include <QTest>

namespace {
constexpr int waitMilliseconds = 20'000;
const QString program = QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel");
const QString windowClass = QStringLiteral("^dovrel$");
const QString panelType = QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY");
const QString mainWindowType = QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");

// Starting from -1 keeps an exit code that was not filled in from passing as success.
bool answers()
{
    int code = -1;
    RunningDovrel::command({ QStringLiteral("list") }, &code);
    return code == 0;
}
}

RunningDovrel::~RunningDovrel()
{
    if (!isRunning())
        return;
    // Waiting for the end here keeps the data folder in place while the program shuts down;
    // members are destroyed only after this body.
    command({ QStringLiteral("quit") });
    served.waitForFinished(waitMilliseconds);
}

// The command line finds the instance by its data folder, so the test and every program it
// starts take the new folder too.
bool RunningDovrel::start(const QStringList& arguments)
{
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    served.setProcessChannelMode(QProcess::ForwardedChannels);
    served.start(program, arguments);
    // A started process may not be serving yet, so `list` is repeated until it succeeds.
    return served.waitForStarted(waitMilliseconds) && QTest::qWaitFor(answers, waitMilliseconds);
}

bool RunningDovrel::isRunning() const
{
    return served.state() != QProcess::NotRunning;
}

QByteArray RunningDovrel::command(const QStringList& arguments, int* exitCode)
{
    return Desktop::output(program, arguments, exitCode);
}

QStringList RunningDovrel::visibleWindowTypes()
{
    QStringList types;
    for (const quintptr window : Desktop::visibleWindows(windowClass))
        types.append(Desktop::windowType(window));
    // Sorting makes the result independent of the order in which the windows are found.
    types.sort();
    return types;
}

bool RunningDovrel::mainWindowShown()
{
    return mainWindow().has_value();
}

std::optional<quintptr> RunningDovrel::mainWindow()
{
    for (const quintptr window : Desktop::visibleWindows(windowClass))
        if (Desktop::windowType(window) == mainWindowType)
            return window;
    return std::nullopt;
}

// In a Wayland session the strip along the screen's edge, one pixel wide, is a utility
// window too.
std::optional<quintptr> RunningDovrel::panel()
{
    for (const quintptr window : Desktop::visibleWindows(windowClass))
        if (Desktop::windowType(window) == panelType && Desktop::placed(window).frame.width() > 1)
            return window;
    return std::nullopt;
}

QRect RunningDovrel::panelFrame()
{
    const std::optional<quintptr> shown = panel();
    return shown ? Desktop::placed(*shown).frame : QRect();
}

QPoint RunningDovrel::firstRow()
{
    // The panel must be on the screen, since an empty frame still yields a point. A frame whose
    // top is at 100 gives y = 162.
    const QRect frame = panelFrame();
    return { frame.center().x(), frame.top() + 62 };
}

bool RunningDovrel::put(const QStringList& arguments)
{
    int added = -1;
    command(QStringList { QStringLiteral("add") } + arguments, &added);
    int shown = -1;
    command({ QStringLiteral("show") }, &shown);
    return added == 0 && shown == 0 && QTest::qWaitFor([] { return panel().has_value(); }, waitMilliseconds);
}
