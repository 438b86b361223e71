// The one entry point of the benchmark binary; the benchmarks live in the other bench/ files.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
