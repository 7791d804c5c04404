#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

// The main of a benchmark program whose work paints pictures: a window-less GUI application
// (a QApplication where widgets are measured) around Google Benchmark's own main.
template <class Application = QGuiApplication>
int run_offscreen_benchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
