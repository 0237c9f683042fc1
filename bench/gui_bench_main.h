#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace orvek::bench {

// The benchmarks that touch QML types or shape text need a GUI application (charts a
// widget one); they run offscreen so a build machine without a display can run them.
// `beforeExit` releases what the benchmarks built (a backend thread) while the
// application object still exists.
inline int runGuiBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    return 0;
}

} // namespace orvek::bench
