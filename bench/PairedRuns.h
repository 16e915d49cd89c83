#pragma once
// Two pieces of work timed in turn (A, B, A, B ...), so that whatever else loads the machine falls
// on both alike. Each iteration runs both once; the figures are each side's median and the median
// of the per-pair ratios A/B with its spread (lowest and highest pair).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace odrik::bench {

// Seconds `work` takes on the steady clock.
template <typename Work>
double SecondsOf(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// `runA` and `runB` each do their work once and give the seconds of the part that counts (setting
// up and tearing down stay outside). Use with UseManualTime().
template <typename RunA, typename RunB>
void RunPaired(benchmark::State& state, const std::string& nameA, const std::string& nameB, RunA&& runA,
               RunB&& runB) {
    std::vector<double> a, b, ratios;
    for (auto _ : state) {
        a.push_back(runA());
        b.push_back(runB());
        ratios.push_back(a.back() / b.back());
        state.SetIterationTime(a.back() + b.back());
    }
    state.counters[nameA + "_ms"] = Median(a) * 1e3;
    state.counters[nameB + "_ms"] = Median(b) * 1e3;
    state.counters["ratio"] = Median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}

}  // namespace odrik::bench
