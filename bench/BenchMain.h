#pragma once
// Google Benchmark's part of a benchmark program's main, for the programs that set something up
// before their cases run (the toolkit's application object, thread pools, a peer library) or
// clean up after them: reads its options (one it does not know fails the run, as in
// BENCHMARK_MAIN), runs the registered cases and shuts it down. The cases stay each program's own.

#include <benchmark/benchmark.h>

namespace vfbench {

inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace vfbench
