#pragma once

#include "ChildProcess.h"
#include "WindowManager.h"

#include <QString>
#include <QTest>

#include <cstdio>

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

// What main() of a test that needs a desktop does: its own X server, openbox too where focus
// or frames matter, then the application and the test object.
enum class Desk { Bare, WithWindowManager };

template <typename Application, typename TestObject>
int runOnOwnDisplay(int argc, char* argv[], Desk desk = Desk::Bare)
{
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    WindowManager windowManager;
    if (desk == Desk::WithWindowManager && !windowManager.start()) {
        std::fprintf(stderr, "openbox could not be started\n");
        return 1;
    }
    Application app(argc, argv);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

#define DOVREL_X11_TEST_MAIN(Application, TestObject, ...)                          \
    int main(int argc, char* argv[])                                                \
    {                                                                               \
        return runOnOwnDisplay<Application, TestObject>(argc, argv, ##__VA_ARGS__); \
    }
