#pragma once

// The smoke run that CTest makes of every benchmark row (KOVS_BENCH_SMOKE=1): each row runs once, at a small
// size, to show that it runs to its end and prints its row. Its figures are printed, never judged.

#include <cstdlib>
#include <cstring>

namespace kov::bench {

inline bool smokeRun()
{
    const char *smoke = std::getenv("KOVS_BENCH_SMOKE");
    return smoke && std::strcmp(smoke, "1") == 0;
}

// A row's verdict on its goal.
inline const char *judged(bool met)
{
    if (smokeRun())
        return "not judged (smoke run)";
    return met ? "met" : "NOT MET";
}

// In a smoke run, every Google Benchmark row registered (by BENCHMARK or any other way: the link routes every
// registration through smoke.cpp) runs one iteration, one repetition, whatever it asks for.
void runEachRowOnceInSmoke();

} // namespace kov::bench
