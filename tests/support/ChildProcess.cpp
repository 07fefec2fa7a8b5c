#include "ChildProcess.h"

ChildProcess::~ChildProcess()
{
    if (state() == QProcess::NotRunning)
        return;
    terminate();
    if (!waitForFinished(5000))
        kill();
    waitForFinished(5000);
}
