#pragma once

#include "XServer.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

// main() of a benchmark that needs a desktop: runs the registered benchmarks with
// `Application` on a private X server, with settings of their own.
template <typename Application>
int runBenchmarksOnOwnDisplay(int argc, char* argv[])
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    XServer server;
    if (!server.start()) {
        std::fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
