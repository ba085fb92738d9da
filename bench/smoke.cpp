#include "smoke.h"

#include <benchmark/benchmark.h>

#include <vector>

using benchmark::internal::Benchmark;

namespace {

std::vector<Benchmark *> &registered()
{
    static std::vector<Benchmark *> rows;
    return rows;
}

} // namespace

// Google Benchmark keeps its rows to itself, and a row's own Iterations() and Repetitions() win over every flag:
// the programs link with --wrap of its one registration function (bench/CMakeLists.txt), which lands here.
extern "C" Benchmark *__real__ZN9benchmark8internal25RegisterBenchmarkInternalEPNS0_9BenchmarkE(Benchmark *row);
extern "C" Benchmark *__wrap__ZN9benchmark8internal25RegisterBenchmarkInternalEPNS0_9BenchmarkE(Benchmark *row)
{
    registered().push_back(row);
    return __real__ZN9benchmark8internal25RegisterBenchmarkInternalEPNS0_9BenchmarkE(row);
}

namespace kov::bench {

void runEachRowOnceInSmoke()
{
    if (!smokeRun())
        return;
    // What the row itself asked for was set when it was registered, before main: this comes last and wins.
    for (Benchmark *row : registered())
        row->Iterations(1)->Repetitions(1);
}

} // namespace kov::bench
