#pragma once

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace orvek::bench {

// The benchmarks that touch QML types or shape text need a GUI application; they run
// offscreen so a build machine without a display can run them.
inline int runGuiBenchmarks(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace orvek::bench
