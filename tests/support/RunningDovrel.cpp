#include "RunningDovrel.h"

#include "Desktop.h"

#include <QTest>

namespace {
constexpr int waitMilliseconds = 20'000;
const QString program = QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel");
const QString windowClass = QStringLiteral("^dovrel$");
const QString panelType = QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY");
const QString mainWindowType = QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL");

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
    types.sort();
    return types;
}

bool RunningDovrel::mainWindowShown()
{
    return visibleWindowTypes().contains(mainWindowType);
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
