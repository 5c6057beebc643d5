#pragma once

#include "bench/BenchFigures.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace qm::bench {

// Runs the registered benchmarks in a QApplication (offscreen unless a platform is
// named), calls `release` while the application still exists, then prints the medians.
// Exit status 2 when a figure is over its budget.
template <typename Release>
int runWidgetBenchmarks(int argc, char** argv, Release release)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    release();
    return printMedians() == 0 ? 0 : 2;
}

} // namespace qm::bench
