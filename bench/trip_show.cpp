// `odrik-cli trip show ID --csv` of a ten-hour trip (36,000 samples of 20 PIDs) as a whole process,
// beside a plain program giving the same values: the catalogue loaded, the samples read with one
// prepared statement and typed reads, each sample decoded with the catalogue's compiled formulas and
// its line written with one buffered write. Both run in turn, each a process of its own, so their
// start-up (the catalogue) counts on both sides.
//
// The plain program is this benchmark itself, started with --show-floor HOME TRIP-ID.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "LargeTripDatabase.h"
#include "PairedRuns.h"
#include "ProcessRuns.h"
#include "core/app/AppSettings.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/TripStorage.h"
#include "core/pid/PidCatalogue.h"
#include "core/session/ProgramContext.h"

namespace odrik {
namespace {

int RunShowFloor(const std::string& home, int64_t tripId) {
    StderrReporter reporter;
    CTripDatabase catalogueDb(reporter);
    PidCatalogue catalogue;
    if (!catalogueDb.OpenCatalogueDatabase(home + "/data/ENGLISH.dat")) return 1;
    LoadPidCatalogue(catalogueDb, catalogue);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((home + "/trip.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(db, "SELECT DataFlowList, DateF, TimeF FROM TripLog WHERE ID = ?", -1, &header, nullptr);
    sqlite3_bind_int64(header, 1, tripId);
    if (sqlite3_step(header) != SQLITE_ROW) return 1;
    std::vector<uint8_t> pids;
    if (!HexTextToBytes(reinterpret_cast<const char*>(sqlite3_column_text(header, 0)), pids)) return 1;
    const int32_t startDate = sqlite3_column_int(header, 1);
    const int32_t startTime = sqlite3_column_int(header, 2);
    sqlite3_finalize(header);

    sqlite3_stmt* samples = nullptr;
    sqlite3_prepare_v2(db, "SELECT Speed, Flow FROM TripFlow WHERE tripID = ? ORDER BY rowid", -1, &samples, nullptr);
    sqlite3_bind_int64(samples, 1, tripId);
    std::vector<uint8_t> payload;
    std::vector<PidInfo> values;
    std::string line;
    int64_t number = 0;
    while (sqlite3_step(samples) == SQLITE_ROW) {
        const char* flow = reinterpret_cast<const char*>(sqlite3_column_text(samples, 1));
        if (!HexTextToBytes(std::string_view(flow, static_cast<size_t>(sqlite3_column_bytes(samples, 1))), payload)) {
            return 1;
        }
        values.clear();
        if (!DecodeSampleValues(catalogue, 1, pids, payload, {}, values)) return 1;
        int32_t dateF = startDate;
        int32_t timeF = startTime;
        if (!AddSecondsToDateTime(number, dateF, timeF)) return 1;  // one sample a second
        line = std::to_string(++number) + "," + FormatDateTime(timeF, dateF) + "," +
               std::to_string(sqlite3_column_int(samples, 0));
        for (const PidInfo& value : values) (line += ',') += value.szValue;
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    sqlite3_finalize(samples);
    sqlite3_close(db);
    return number > 0 ? 0 : 1;
}

// A home folder with the shipped catalogue and one ten-hour trip stored by the program.
struct ShowInput {
    ShowInput() {
        std::string error;
        const std::optional<HomeFolder> home = ResolveHomeFolder(folder.File("home"), error);
        if (!home) std::abort();
        StderrReporter reporter;
        ProgramContext program(*home, reporter);
        program.Start();
        std::mt19937 random(7);
        TripRecord trip = bench::MakeTrip(random, 20110601, 8 * 3600, bench::kLongTripSamples);
        if (!StoreTrip(program.database(), trip).ok) std::abort();
        tripId = trip.ID;
        dir = home->dir;
    }
    bench::BenchFolder folder;
    std::string dir;
    int64_t tripId = 0;
};

void BM_TripShowBesideCompiledFloor(benchmark::State& state) {
    const ShowInput input;
    const std::string id = std::to_string(input.tripId);
    bench::RunPaired(
        state, "trip_show", "floor",
        [&] {
            return bench::RunProcess(
                       {bench::ProgramFolder() + "/odrik-cli", "--home", input.dir, "trip", "show", id, "--csv"})
                .times;
        },
        [&] {
            return bench::RunProcess({bench::ProgramFolder() + "/bench_trip_show", "--show-floor", input.dir, id})
                .times;
        });
}
BENCHMARK(BM_TripShowBesideCompiledFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

}  // namespace
}  // namespace odrik

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--show-floor") == 0) {
        return odrik::RunShowFloor(argv[2], std::strtoll(argv[3], nullptr, 10));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
