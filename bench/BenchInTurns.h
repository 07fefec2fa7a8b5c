#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

// main() of a benchmark that compares the program with a tool: runs the registered
// benchmarks in random turns, so a busy machine weighs on the tool and the program alike;
// `prepare` makes their inputs before any clock starts.
inline int runBenchmarksInTurns(int argc, char* argv[], const std::function<void()>& prepare)
{
    std::vector<char*> arguments(argv, argv + argc);
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaving);
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
