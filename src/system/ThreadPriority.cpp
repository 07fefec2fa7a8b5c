/*
 * Sets the calling thread's nice value to 10.
 */
#include "ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

void ThreadPriority::yieldToMainThread()
{
    // The initialiser runs only on a thread's first call, so later calls make no system call and a
    // failure is not retried.
    thread_local const bool lowered = setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10) == 0;
    static_cast<void>(lowered);
}
