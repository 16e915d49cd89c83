// Painting the trip chart of a 10-hour trip (36,000 samples at 1 s) with four series into a
// 1600 x 900 picture, the whole trip in the window: milliseconds per frame, every sample drawn.
// Two cases: a frame whose series' pixels are made anew (a new trip, PID, window or size), and a
// frame after a cursor move, which reuses them. A frame has 16 ms at 60 frames a second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "PairedRuns.h"
#include "gui/widgets/CGraph.h"
#include "viewmodels/views/PlotChart.h"

namespace {

using namespace odrik;

constexpr int kSamples = 36000;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// Four series shaped like a day of driving: speed in stretches with noise, engine speed following
// it, a coolant temperature that warms up, a throttle that flickers.
void FillChart(vm::PlotChart& chart) {
    chart.SetTimeBase(kSamples, 6 * 3600, 1.0f);
    std::vector<double> speed(kSamples), rpm(kSamples), coolant(kSamples), throttle(kSamples);
    uint64_t noise = 12345;
    const auto next = [&noise] {
        noise = noise * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(noise >> 40) / static_cast<double>(1ULL << 24);
    };
    for (int j = 0; j < kSamples; ++j) {
        const double cruise = 60.0 + 50.0 * std::sin(j / 900.0) * std::sin(j / 137.0);
        speed[j] = std::max(0.0, cruise + 4.0 * next());
        rpm[j] = 800.0 + speed[j] * 28.0 + 150.0 * next();
        coolant[j] = 90.0 - 70.0 * std::exp(-j / 600.0) + next();
        throttle[j] = 10.0 + speed[j] / 3.0 + 8.0 * next();
    }
    chart.SetSeries(0, speed, {}, 0.0, 120.0, "km/h");
    chart.SetSeries(1, rpm, {}, 0.0, 5000.0, "rpm");
    chart.SetSeries(2, coolant, {}, 10.0, 100.0, "°C");
    chart.SetSeries(3, throttle, {}, 0.0, 100.0, "%");
    chart.Reset();
}

void PaintFrames(benchmark::State& state, bool newPixels) {
    vm::PlotChart chart;
    FillChart(chart);
    gui::CGraph graph(chart);
    graph.resize(kWidth, kHeight);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    const auto paint = [&] {
        QPainter painter(&picture);
        graph.Paint(painter);
    };
    paint();  // the first frame lays out and makes the pixels
    std::vector<double> frames;
    std::vector<double> cpu;
    int x = 100;
    for (auto _ : state) {
        if (newPixels) chart.SetMerged(false);  // counts as a change of what the pixels depend on
        chart.PointerMove(x, kHeight / 2);
        x = x >= kWidth - 100 ? 100 : x + 7;
        const bench::Times times = bench::TimesOf(paint);
        frames.push_back(times.wall);
        cpu.push_back(times.cpu);
        state.SetIterationTime(times.wall);
    }
    state.counters["frame_ms"] = bench::Median(frames) * 1e3;
    state.counters["frame_cpu_ms"] = bench::Median(cpu) * 1e3;
}

void BM_PlotPaintNewPixels(benchmark::State& state) { PaintFrames(state, true); }
void BM_PlotPaintCursorMove(benchmark::State& state) { PaintFrames(state, false); }

BENCHMARK(BM_PlotPaintNewPixels)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlotPaintCursorMove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
