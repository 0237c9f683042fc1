#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace orvek::bench {

// `beforeExit` releases what the benchmarks built while the application object
// still exists: a local backend stopped after it is gone never gets its thread's
// answer and the process spins at exit instead of ending.
template<class Application>
int runBenchmarksIn(int argc, char **argv, const std::function<void()> &beforeExit)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

// Benchmarks of the backend and the client's network layer: no GUI needed.
inline int runCoreBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    return runBenchmarksIn<QCoreApplication>(argc, argv, beforeExit);
}

// The benchmarks that touch QML types or shape text need a GUI application (charts a
// widget one); they run offscreen so a build machine without a display can run them.
inline int runGuiBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksIn<QApplication>(argc, argv, beforeExit);
}

} // namespace orvek::bench
