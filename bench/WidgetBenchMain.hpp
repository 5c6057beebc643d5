#pragma once

#include "bench/BenchFigures.hpp"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace qm::bench {

// Runs the registered benchmarks in a QApplication (offscreen unless a platform is
// named), then `finish` while the application still exists: it releases what the
// benchmarks shared, prints the figures and gives the exit status.
template <typename Finish>
int runWidgetBenchmarks(int argc, char** argv, Finish finish)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return finish();
}

// Exit status 2 when a figure is over its budget.
inline int printMediansAsStatus() { return printMedians() == 0 ? 0 : 2; }

} // namespace qm::bench
