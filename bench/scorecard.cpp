// The scorecard of a fleet's year: 20,000 trips of six drivers over 365 days, ranked by driver as
// the Scorecard page and `odrik-cli scorecard` do it (the query, the sums, the scores and every
// cell's text), beside the floor: a plain prepared SELECT of the same columns with the sums kept per
// driver in a hash map. Paired runs; the page's figure must stay under 50 ms. The trend of the
// selected row (its 12 months) is timed on its own.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>

#include "BenchFolder.h"
#include "LargeTripDatabase.h"
#include "PairedRuns.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/pages/ScorecardModel.h"

namespace {

using namespace odrik;

constexpr int32_t kYearStart = 20230101;
constexpr int32_t kYearEnd = 20231231;

// Builds the shared fixture in a fixed order: the home folder, the started program context, then
// the year of trips written with a plain inserter. The page is made last, after every trip and its
// thresholds are in the database.
struct FleetYear {
    FleetYear() {
        home.dir = folder.dir();
        context = std::make_unique<ProgramContext>(home, reporter);
        context->Start();
        {
            std::mt19937 random(11);
            bench::PlainInserter inserter(home.TripDatabasePath());
            // Turning off synchronous writes only speeds up the 20,000 setup inserts; none of this
            // work is timed.
            Check(sqlite3_exec(inserter.handle(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr), inserter);
            for (int i = 0; i < bench::kTrips; ++i) {
                // The day offset i * 365 / kTrips runs from 0 to 364. For example, i = 10,000 of
                // 20,000 gives 4748 + 182. Consecutive trips share a day until the quotient steps.
                const int day = 4748 + i * 365 / bench::kTrips;  // 2023-01-01 on
                // Start times step through 50 slots 300 s apart: 06:00 for i % 50 == 0, up to 6 *
                // 3600 + 49 * 300 (10:05) for i % 50 == 49.
                TripRecord trip = bench::MakeTrip(random, bench::DayToDateF(day), 6 * 3600 + (i % 50) * 300, 0);
                // Each trip lasts 600 to 3599 s. The latest end is 10:05 plus 3599 s, so no trip
                // crosses midnight and TimeE - TimeF stays positive.
                trip.TimeE = trip.TimeF + 600 + static_cast<int32_t>(random() % 3000);
                trip.Distance = 2.0f + static_cast<float>(random() % 4000) / 100.0f;
                trip.DecelerationHard = static_cast<int32_t>(random() % 4);
                trip.DecelerationExtreme = static_cast<int32_t>(random() % 2);
                trip.AccelerationHard = static_cast<int32_t>(random() % 4);
                trip.AccelerationExtreme = static_cast<int32_t>(random() % 2);
                trip.SpeedOverTime = static_cast<int32_t>(random() % 300);
                inserter.Insert(trip);
            }
            // One UPDATE after the loop gives every row the same four counted thresholds, so each
            // trip adds 1.6 to the threshold sum.
            Check(sqlite3_exec(inserter.handle(),
                               "UPDATE TripLog SET CountedAccelerationHard = 0.3, CountedAccelerationExtreme = 0.45, "
                               "CountedBrakingHard = 0.35, CountedBrakingExtreme = 0.5",
                               nullptr, nullptr, nullptr),
                  inserter);
        }
        page = std::make_unique<vm::ScorecardModel>(*context, vm::DateRange{kYearStart, kYearEnd});
    }

    // Errors are checked against the inserter's own connection, so the message reported is the one
    // from that handle.
    static void Check(int rc, bench::PlainInserter& inserter) { bench::Check(rc, inserter.handle()); }

    bench::BenchFolder folder;
    HomeFolder home;
    StderrReporter reporter;
    std::unique_ptr<ProgramContext> context;
    std::unique_ptr<vm::ScorecardModel> page;
};

// The fixture is a function-local static, built on the first call and shared by both benchmarks,
// so its setup never lands in a timed loop.
FleetYear& Year() {
    static FleetYear year;
    return year;
}

// The least the job must do: the same rows read once, their sums kept per driver.
class PlainScorecard {
public:
    explicit PlainScorecard(const std::string& path) {
        bench::Check(sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READONLY, nullptr), handle_);
        bench::Check(sqlite3_prepare_v2(handle_,
                                        "SELECT Driver, Vehicle, DateF, TimeF, DateE, TimeE, Distance, "
                                        "DecelerationHard, DecelerationExtreme, AccelerationHard, "
                                        "AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG, "
                                        "CountedAccelerationHard, CountedAccelerationExtreme, CountedBrakingHard, "
                                        "CountedBrakingExtreme FROM TripLog WHERE DateF >= ? AND DateF <= ?",
                                        -1, &select_, nullptr),
                     handle_);
    }
    ~PlainScorecard() {
        sqlite3_finalize(select_);
        sqlite3_close_v2(handle_);
    }

    // Steps over every row in [from, to] once and folds it into its driver's Sums. It returns the
    // count of distinct driver names, which the caller checks against six.
    size_t Run(int32_t from, int32_t to) {
        struct Sums {
            int trips = 0;
            double distance = 0.0, fuel = 0.0, thresholds = 0.0;
            int64_t seconds = 0, events = 0, idle = 0, over = 0;
        };
        std::unordered_map<std::string, Sums> groups;
        sqlite3_bind_int(select_, 1, from);
        sqlite3_bind_int(select_, 2, to);
        while (sqlite3_step(select_) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
            // A NULL Driver is grouped under the empty name rather than dereferenced.
            Sums& sums = groups[name ? name : ""];
            ++sums.trips;
            // Duration uses only the times (column 5 minus column 3), which holds because the
            // generated trips end on their start day.
            sums.seconds += sqlite3_column_int(select_, 5) - sqlite3_column_int(select_, 3);
            sums.distance += sqlite3_column_double(select_, 6);
            // Columns 7 to 10 are the four hard and extreme deceleration and acceleration counts,
            // summed into one total.
            for (int column = 7; column <= 10; ++column) sums.events += sqlite3_column_int(select_, column);
            sums.idle += sqlite3_column_int(select_, 11);
            sums.over += sqlite3_column_int(select_, 12);
            // Fuel and FuelMPG are added together only so both columns are read, as the page reads
            // them.
            sums.fuel += sqlite3_column_double(select_, 13) + sqlite3_column_double(select_, 14);
            for (int column = 15; column <= 18; ++column) sums.thresholds += sqlite3_column_double(select_, column);
        }
        // Resetting lets the same prepared statement run again on the next paired run; the next
        // call rebinds both dates.
        sqlite3_reset(select_);
        return groups.size();
    }

private:
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
};

void BM_ScorecardOfAYearBesidePlainSums(benchmark::State& state) {
    FleetYear& year = Year();
    PlainScorecard plain(year.home.TripDatabasePath());
    // RunPaired alternates the page's Search (first lambda) with the plain query (second lambda),
    // each timed by TimesOf.
    bench::RunPaired(
        state, "scorecard", "plain",
        [&] {
            const bench::Times times = bench::TimesOf([&] { year.page->Search(); });
            // The generated data holds six drivers; any other row count marks the run as failed
            // instead of timing wrong work.
            if (year.page->table().rows.size() != 6) state.SkipWithError("not six drivers");
            return times;
        },
        [&] {
            size_t groups = 0;
            const bench::Times times = bench::TimesOf([&] { groups = plain.Run(kYearStart, kYearEnd); });
            if (groups != 6) state.SkipWithError("not six drivers");
            return times;
        });
}
// UseManualTime makes the reported figure the one measured by TimesOf inside RunPaired, over 31
// paired iterations.
BENCHMARK(BM_ScorecardOfAYearBesidePlainSums)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(31);

void BM_ScorecardTrendOfOneDriver(benchmark::State& state) {
    FleetYear& year = Year();
    // Search runs once, untimed, so the table has rows and Trend(0) has a driver to chart.
    year.page->Search();
    for (auto _ : state) {
        const auto trend = year.page->Trend(0);
        // A full-year range must give 12 months; a missing trend or any other count marks the run
        // as failed.
        if (!trend || trend->months.size() != 12) state.SkipWithError("no trend");
    }
}
BENCHMARK(BM_ScorecardTrendOfOneDriver)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
