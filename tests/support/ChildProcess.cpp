/*
 * Sets a parent-death signal in the child before exec; the destructor allows five seconds after
 * SIGTERM before it kills.
 */
#include "ChildProcess.h"

#include <csignal>

#include <sys/prctl.h>

ChildProcess::ChildProcess()
{
    setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

ChildProcess::~ChildProcess()
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(5000))
        kill();
    waitForFinished(5000);
}
