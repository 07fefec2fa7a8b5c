#pragma once

#include <QProcess>

// A program a test started and must not leave behind: asked to end when it goes, and
// killed when it does not; ended too when the test itself is killed (a timeout).
class ChildProcess : public QProcess {
public:
    ChildProcess();
    ~ChildProcess() override;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
};
