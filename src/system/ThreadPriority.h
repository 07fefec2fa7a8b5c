#pragma once

// The priority of the program's worker threads beside its main thread.
class ThreadPriority {
public:
    // The calling thread yields to the main thread when both want a processor, yet never
    // starves on a busy machine. Linux gives each thread its own nice value, and threads
    // that libvips starts from this one inherit it. Once per thread is enough.
    static void yieldToMainThread();
};
