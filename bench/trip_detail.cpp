// The trip detail report on a ten-hour trip (36,000 samples of 20 PIDs): loading the trip as the
// report opens it (its samples read from the database, its trouble codes, its header and first
// frame), and showing one frame, as the slider and the player do for every step: in the view model
// (decode and rows) and in the window (decode, rows, slider, position text and the table painted).
// The player's fastest interval is 100 ms, the plot's 10 ms: a frame must be shown well within it.
//
// The catalogue is read from the staged share folder (ODRIK_SHARE_DIR, else ../share/odrik beside
// the program); build the odrik_share target first. The platform is the environment's
// (QT_QPA_PLATFORM; offscreen when there is no display).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "BenchFolder.h"
#include "LargeTripDatabase.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"
#include "gui/app/ProgramStyle.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/PlayerBar.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/views/TripReportModel.h"

namespace {

using namespace odrik;

// A home folder seeded like a new user's, whose trip database holds the ten-hour trip.
struct TenHourTrip {
    TenHourTrip() {
        std::string error;
        const auto resolved = ResolveHomeFolder(folder.dir(), error);
        if (!resolved) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        home = *resolved;
        context = std::make_unique<ProgramContext>(home, reporter);
        context->Start();
        {
            std::mt19937 random(42);
            bench::PlainInserter inserter(home.TripDatabasePath());
            inserter.Insert(bench::MakeTrip(random, 20120601, 6 * 3600, bench::kLongTripSamples));
        }
        if (!QueryTrips(context->database(), trips, "", "", "", 0, 99991231) || trips.size() != 1 ||
            context->pids().empty()) {
            std::fprintf(stderr, "the trip or the catalogue is missing\n");
            std::abort();
        }
    }

    bench::BenchFolder folder;
    HomeFolder home;
    StderrReporter reporter;
    std::unique_ptr<ProgramContext> context;
    std::vector<TripRecord> trips;  // as the trip log's query gives them: no samples yet
};

TenHourTrip& Trip() {
    static TenHourTrip trip;
    return trip;
}

bool FrameComplete(benchmark::State& state, const vm::TripReportModel& report) {
    if (report.table().rows.size() != bench::kLoggedPids.size()) {
        state.SkipWithError("a frame did not decode every PID");
        return false;
    }
    return true;
}

void BM_TripLoad(benchmark::State& state) {
    TenHourTrip& trip = Trip();
    vm::TripReportModel report(*trip.context);
    for (auto _ : state) {
        std::vector<TripRecord> trips = trip.trips;
        report.Open(trips, 0);
        benchmark::DoNotOptimize(trips.front().samples.Figures());
        state.PauseTiming();
        if (trips.front().samples.size() != static_cast<size_t>(bench::kLongTripSamples)) {
            state.SkipWithError("the samples were not read");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TripLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly(true);

// Frames spread over the whole trip, so that no two steps decode the same bytes.
int NextFrame(int& frame) {
    frame = (frame + 7919) % bench::kLongTripSamples;
    return frame;
}

void BM_FrameDecodeAndRows(benchmark::State& state) {
    TenHourTrip& trip = Trip();
    std::vector<TripRecord> trips = trip.trips;
    vm::TripReportModel report(*trip.context);
    report.Open(trips, 0);
    if (!FrameComplete(state, report)) return;
    int frame = 0;
    for (auto _ : state) {
        report.SetFrame(NextFrame(frame));
        benchmark::DoNotOptimize(report.table().rows.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameDecodeAndRows)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// As a step of the slider reaches the report: the frame decoded and shown, and the table painted.
void BM_FrameShowInTheWindow(benchmark::State& state) {
    TenHourTrip& trip = Trip();
    std::vector<TripRecord> trips = trip.trips;
    gui::CTripReportDlg report(*trip.context);
    report.resize(1100, 700);
    report.Open(trips, 0);
    report.show();
    QApplication::processEvents();
    if (!FrameComplete(state, report.model())) return;
    int frame = 0;
    for (auto _ : state) {
        report.player()->slider()->setValue(NextFrame(frame));
        emit report.player()->slider()->thumbTracking(frame);
        report.table()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameShowInTheWindow)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);  // NOLINT(concurrency-mt-unsafe): before any thread
    }
    QApplication application(argc, argv);
    gui::ApplyProgramStyle();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
