#pragma once

// Ratios measured honestly on a shared machine: both sides of a ratio run in turns inside one benchmark
// loop, so a change in the machine's speed falls on both, and each side is timed in the processor time of
// the measuring thread; each repetition gives one ratio, and the report
// prints the median with its spread and the goal it is judged by.

#include "machineload.h"
#include "smoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kov::bench {

// One side of a ratio: `run` is timed; `prepare` (untimed) runs before each turn, to start over a fixture
// that has grown or to wait for what the next call must find; `check`, when given (untimed too), after each
// call, to make sure it did what the row says it times.
struct Side
{
    std::function<void()> run;
    std::function<void()> prepare = [] {};
    std::function<void()> check = nullptr;
};

// This thread's processor time: on a machine busy with other work, waiting for a core is not the code's cost.
// (Offscreen software drawing runs on this thread too.)
inline double threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

// Runs every side in turns, `turn` calls each per iteration, the side that goes first moving on by one each
// iteration so that none always runs on a warm cache; gives each side's time per call, in nanoseconds.
inline std::vector<double> inTurns(benchmark::State &state, const std::vector<Side> &sides, int turn)
{
    std::vector<double> ns(sides.size(), 0.0);
    std::size_t first = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < sides.size(); ++i) {
            const std::size_t at = (first + i) % sides.size();
            sides[at].prepare();
            if (!sides[at].check) {
                const double start = threadCpuNs();
                for (int call = 0; call < turn; ++call)
                    sides[at].run();
                ns[at] += threadCpuNs() - start;
                continue;
            }
            for (int call = 0; call < turn; ++call) {
                const double start = threadCpuNs();
                sides[at].run();
                ns[at] += threadCpuNs() - start;
                sides[at].check();
            }
        }
        first = (first + 1) % sides.size();
    }
    const double calls = double(state.iterations()) * turn;
    for (double &side : ns)
        side /= calls;
    return ns;
}

// Runs `over` and `under` in turns of `turn` calls each; reports both times per call and their ratio.
inline void alternate(benchmark::State &state, const Side &over, const Side &under, int turn)
{
    const std::vector<double> ns = inTurns(state, {over, under}, turn);
    state.counters["over_us"] = ns[0] / 1000;
    state.counters["under_us"] = ns[1] / 1000;
    state.counters["ratio"] = ns[1] > 0 ? ns[0] / ns[1] : 0;
}

// Keeps every repetition's counters of each benchmark, and prints the ratios at the end. In a smoke run every
// row runs once, and one that fails or prints nothing ends the program with a failure.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() { runEachRowOnceInSmoke(); }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred && smokeRun())
                fail(run.benchmark_name() + ": " + run.error_message);
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            std::string name = run.run_name.str();
            for (const char *option : {"/iterations:", "/repeats:"})
                name = name.substr(0, name.find(option));
            for (const auto &[key, counter] : run.counters)
                counters[name][key].push_back(counter.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median of a counter over the repetitions, with its lowest and highest; false when never measured.
    bool spread(const std::string &name, const std::string &key, double &median, double &low, double &high) const
    {
        const auto found = counters.find(name);
        if (found == counters.end() || !found->second.contains(key))
            return false;
        std::vector<double> values = found->second.at(key);
        std::sort(values.begin(), values.end());
        median = values[values.size() / 2];
        low = values.front();
        high = values.back();
        return true;
    }

    // One line: the ratio's median, its spread, both sides' times, and whether the goal is met. A benchmark
    // with several ratios names the counters of the one to print. A row whose benchmark counted `missed`
    // calls (a check found one had not done what the row times) says so instead of judging.
    void printRatio(const std::string &name, const char *label, double goal, const std::string &ratioKey = "ratio",
                    const std::string &overKey = "over_us", const std::string &underKey = "under_us") const
    {
        double ratio, low, high, over, overLow, overHigh, under, underLow, underHigh;
        if (!spread(name, ratioKey, ratio, low, high) || !spread(name, overKey, over, overLow, overHigh) ||
            !spread(name, underKey, under, underLow, underHigh)) {
            if (smokeRun())
                fail(std::string(label) + ": no figures from " + name);
            return;
        }
        double missed = 0, missedLow = 0, missedHigh = 0;
        spread(name, "missed", missed, missedLow, missedHigh);
        if (missedHigh > 0) {
            std::printf("%-58s %6.2fx (%.2f-%.2f; %.2f us / %.2f us) not measured: up to %.0f timed calls a "
                        "repetition failed their check\n",
                        label, ratio, low, high, over, under, missedHigh);
            if (smokeRun())
                fail(std::string(label) + ": not measured");
            return;
        }
        std::printf("%-58s %6.2fx (%.2f-%.2f; %.2f us / %.2f us) goal <= %.2fx: %s\n", label, ratio, low, high, over,
                    under, goal, judged(ratio <= goal));
    }

    std::map<std::string, std::map<std::string, std::vector<double>>> counters;

private:
    // The programs end with std::_Exit (Qt Quick's objects outlive main in the wrong order), so this one does too.
    [[noreturn]] static void fail(const std::string &why)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "smoke run: a row cannot run: %s\n", why.c_str());
        std::_Exit(1);
    }
};

} // namespace kov::bench
