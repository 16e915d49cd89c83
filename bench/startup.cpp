// Start-up of the desktop program on a large trip database (a copy of the 20,000 trips and 10 million
// samples that bench_trip_storage generates into /tmp; it is run once to make them when missing; the
// copy is kept beside it, since the program opens no database through a link): from the
// start of the program's own work (settings, catalogue, trip database, lists, window, pages and
// their first Search) to the first paint of the main window.
//
// The application object is made once per process, so it is timed apart, once. The platform is the
// environment's (QT_QPA_PLATFORM; offscreen when there is no display): run it under Xvfb for the
// window system's share.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/session/ProgramContext.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/ProgramStyle.h"

namespace {

using namespace odrik;

const std::string kGeneratedPath = "/tmp/odrik-bench-trip-storage.db";
const std::string kDatabasePath = "/tmp/odrik-bench-startup.db";
// The generated trips run from 2010-01-01 for three years; the last month of them.
constexpr vm::DateRange kLastMonth = {20121201, 20121231};

class FirstPaint final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// A consistent copy, also while another benchmark uses the generated file.
void CopyDatabase(const std::string& from, const std::string& to) {
    std::fprintf(stderr, "copying %s to %s ...\n", from.c_str(), to.c_str());
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    bool copied = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                  sqlite3_open(to.c_str(), &target) == SQLITE_OK;
    if (copied) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    sqlite3_close(target);
    sqlite3_close(source);
    if (!copied) {
        std::filesystem::remove(to);
        std::abort();
    }
}

// A home folder seeded like a new user's, whose trip.db is the generated database.
const HomeFolder& BenchHome() {
    static const HomeFolder home = [] {
        if (!std::filesystem::exists(kGeneratedPath)) {
            const std::string generator = ExecutableDirectory() + "/bench_trip_storage";
            if (std::system((generator + " --benchmark_filter=QueryTripsOneMonth >/dev/null").c_str()) != 0) std::abort();
        }
        if (!std::filesystem::exists(kDatabasePath)) CopyDatabase(kGeneratedPath, kDatabasePath);
        const std::string dir = "/tmp/odrik-bench-startup-home-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir);
        std::filesystem::remove(dir + "/trip.db");
        std::filesystem::create_hard_link(kDatabasePath, dir + "/trip.db");
        std::string error;
        const auto resolved = ResolveHomeFolder(dir, error);
        if (!resolved) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return *resolved;
    }();
    return home;
}

// One start: the program's data, the window with its pages, shown until its first paint.
void StartOnce(vm::DateRange dates) {
    StderrReporter reporter;
    ProgramContext context(BenchHome(), reporter);
    context.Start();
    gui::COdrikDlg window(context, dates);
    FirstPaint paint;
    window.installEventFilter(&paint);
    window.show();
    while (!paint.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    window.hide();
}

void BM_StartToFirstPaint(benchmark::State& state, vm::DateRange dates) {
    BenchHome();
    StartOnce(dates);  // the file system's cache warm, as on a second start
    for (auto _ : state) StartOnce(dates);
}
BENCHMARK_CAPTURE(BM_StartToFirstPaint, today, vm::DateRange{})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_StartToFirstPaint, last_month_open, kLastMonth)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QElapsedTimer timer;
    timer.start();
    QApplication application(argc, argv);
    gui::ApplyProgramStyle();
    std::fprintf(stderr, "application object and style: %.1f ms\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(BenchHome().dir);
    return 0;
}
