#pragma once

#include "ChildProcess.h"

#include <QString>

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

// main() of a test that runs its QGuiApplication on its own X server.
#define DOVREL_X11_TEST_MAIN(TestObject)                                  \
    int main(int argc, char* argv[])                                      \
    {                                                                     \
        XServer server;                                                   \
        if (!server.start()) {                                            \
            fprintf(stderr, "Xvfb could not be started\n");               \
            return 1;                                                     \
        }                                                                 \
        QGuiApplication app(argc, argv);                                  \
        TestObject test;                                                  \
        return QTest::qExec(&test, argc, argv);                           \
    }
