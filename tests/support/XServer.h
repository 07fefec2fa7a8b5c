#pragma once

#include "ChildProcess.h"
#include "WindowManager.h"

#include <QString>
#include <QTest>

#include <cstdio>
#include <type_traits>

// A private X server (Xvfb) for a test that needs a desktop. It picks a free display number
// itself and reports it once it accepts connections, so nothing waits on a guess.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and points DISPLAY (and Qt) at it; false when it did not come up.
    bool start();
    const QString& display() const { return name; }

private:
    ChildProcess process;
    QString name;
};

// What main() of a test that needs a desktop does: its own X server, what the test sets up on
// it before a window manager comes (`Extra`, such as monitors, handed to the test object),
// openbox too where focus or frames matter, then the application and the test object. All
// of it ends before the server does.
enum class Desk { Bare, WithWindowManager };

struct NothingMore {
    bool start() { return true; }
};

template <typename Application, typename TestObject, Desk desk = Desk::Bare, typename Extra = NothingMore>
int runOnOwnDisplay(int argc, char* argv[])
{
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    Extra extra;
    if (!extra.start()) {
        std::fprintf(stderr, "the desktop could not be set up\n");
        return 1;
    }
    WindowManager windowManager;
    if (desk == Desk::WithWindowManager && !windowManager.start()) {
        std::fprintf(stderr, "openbox could not be started\n");
        return 1;
    }
    Application app(argc, argv);
    if constexpr (std::is_constructible_v<TestObject, const Extra&>) {
        TestObject test(extra);
        return QTest::qExec(&test, argc, argv);
    } else {
        TestObject test;
        return QTest::qExec(&test, argc, argv);
    }
}

// DOVREL_X11_TEST_MAIN(Application, TestObject [, Desk [, Extra]])
#define DOVREL_X11_TEST_MAIN(Application, TestObject, ...)                                   \
    int main(int argc, char* argv[])                                                         \
    {                                                                                        \
        return runOnOwnDisplay<Application, TestObject __VA_OPT__(, ) __VA_ARGS__>(argc, argv); \
    }
