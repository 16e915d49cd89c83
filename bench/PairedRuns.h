#pragma once
// Two pieces of work timed in turn (A, B, A, B ...), so that whatever else loads the machine falls
// on both alike. Each iteration runs both once; the figures are each side's median and the median
// of the per-pair ratios A/B with its spread (lowest and highest pair).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

namespace odrik::bench {

// The time a piece of work took: on the steady clock, and the calling thread's processor time (which
// other programs on a loaded machine do not lengthen).
struct Times {
    double wall = 0.0;
    double cpu = 0.0;
};

inline double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
Times TimesOf(Work&& work) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            ThreadCpuSeconds() - cpuStart};
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// `runA` and `runB` each do their work once and give its Times, of the part that counts (setting up
// and tearing down stay outside). Use with UseManualTime(): the iteration time is the wall time of
// both. Counters: each side's median wall and processor time, the median wall ratio with the lowest
// and highest pair, and the median ratio of the calling thread's processor time with its lowest and
// highest pair.
template <typename RunA, typename RunB>
void RunPaired(benchmark::State& state, const std::string& nameA, const std::string& nameB, RunA&& runA, RunB&& runB) {
    std::vector<double> a, b, cpuA, cpuB, ratios, cpuRatios;
    for (auto _ : state) {
        const Times timesA = runA();
        const Times timesB = runB();
        a.push_back(timesA.wall);
        b.push_back(timesB.wall);
        cpuA.push_back(timesA.cpu);
        cpuB.push_back(timesB.cpu);
        ratios.push_back(timesA.wall / timesB.wall);
        cpuRatios.push_back(timesA.cpu / timesB.cpu);
        state.SetIterationTime(timesA.wall + timesB.wall);
    }
    state.counters[nameA + "_ms"] = Median(a) * 1e3;
    state.counters[nameB + "_ms"] = Median(b) * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters[nameA + "_cpu_ms"] = Median(cpuA) * 1e3;
    state.counters[nameB + "_cpu_ms"] = Median(cpuB) * 1e3;
    state.counters["cpu_ratio"] = Median(cpuRatios);
    state.counters["cpu_ratio_min"] = *std::min_element(cpuRatios.begin(), cpuRatios.end());
    state.counters["cpu_ratio_max"] = *std::max_element(cpuRatios.begin(), cpuRatios.end());
}

}  // namespace odrik::bench
