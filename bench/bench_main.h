#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace pupitre::bench {

// Runs the registered benchmarks inside an offscreen Qt application, whose loop the Qt
// platform needs.
inline int runWithQt(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace pupitre::bench
