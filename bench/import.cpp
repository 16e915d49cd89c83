// `odrik-cli import` of a 16 MB trip file as a whole process, beside a plain program doing the least
// an import must do: read the file page by page, split it into blocks, walk the records, write each
// sample's bytes as HexText into one reused buffer and store each trip (its TripLog row and its
// samples) with prepared inserts in a transaction of its own. Both start from the same empty trip
// database and run in turn; each is a process of its own, so that its peak resident memory is its
// own (reported as a multiple of the file's size) and its processor time is user plus system time.
//
// The plain program is this benchmark itself, started with --import-floor FILE DATABASE. The
// benchmark's own process never holds the trips: a process started from it counts the memory its
// parent had as its own peak.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "PairedRuns.h"
#include "ProcessRuns.h"
#include "SimulatorTrips.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/session/ProgramContext.h"
#include "core/trip/TripStreamFormat.h"

namespace odrik {
namespace {

using namespace tripformat;

constexpr size_t kImportFileBytes = 16u << 20;

// ---- the plain program --------------------------------------------------------------------------

// Byte lengths of the common PIDs' values, to find the speed byte in a sample as the decoder does
// (any other PID counts one byte here: the work is the same).
size_t PidLength(uint8_t pid) {
    switch (pid) {
        case 0x01:
        case 0x41: return 4;
        case 0x02:
        case 0x03:
        case 0x0C:
        case 0x10:
        case 0x14:
        case 0x15:
        case 0x1F:
        case 0x21:
        case 0x22:
        case 0x23:
        case 0x31:
        case 0x3C:
        case 0x42:
        case 0x43:
        case 0x44: return 2;
        default: return 1;
    }
}

class FloorStore {
public:
    explicit FloorStore(const char* path) {
        if (sqlite3_open_v2(path, &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) Fail();
        Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
        Prepare("INSERT INTO TripLog (DateF, TimeF, Circle, protocol, vin, DataFlowList) VALUES (?, ?, ?, ?, ?, ?)",
                trip_);
        Prepare("INSERT INTO TripFlow (tripID, Speed, Flow) VALUES (?, ?, ?)", sample_);
    }
    ~FloorStore() {
        sqlite3_finalize(trip_);
        sqlite3_finalize(sample_);
        sqlite3_close(db_);
    }

    void BeginTrip(const uint8_t* header, size_t pidCount, std::string& hex) {
        Exec("BEGIN IMMEDIATE");
        sqlite3_bind_int(trip_, 1, StampDateF(header + kHeaderSecond));
        sqlite3_bind_int(trip_, 2, StampTimeF(header + kHeaderSecond));
        sqlite3_bind_double(trip_, 3, header[kHeaderPeriod] / 10.0);
        sqlite3_bind_int(trip_, 4, header[kHeaderProtocol]);
        sqlite3_bind_text(trip_, 5, reinterpret_cast<const char*>(header + kHeaderVin), kVinLength, SQLITE_STATIC);
        Hex(header + kHeaderFixedSize, pidCount, hex);
        sqlite3_bind_text(trip_, 6, hex.data(), static_cast<int>(hex.size()), SQLITE_STATIC);
        Step(trip_);
        tripId_ = sqlite3_last_insert_rowid(db_);
        speedOffset_ = 0;
        size_t offset = 0;
        for (size_t i = 0; i < pidCount; ++i) {
            if (header[kHeaderFixedSize + i] == 0x0D) speedOffset_ = offset;
            offset += PidLength(header[kHeaderFixedSize + i]);
        }
    }
    void Sample(const uint8_t* body, size_t length, std::string& hex) {
        Hex(body, length, hex);
        sqlite3_bind_int64(sample_, 1, tripId_);
        sqlite3_bind_int(sample_, 2, speedOffset_ < length ? body[speedOffset_] : 0);
        sqlite3_bind_text(sample_, 3, hex.data(), static_cast<int>(hex.size()), SQLITE_STATIC);
        Step(sample_);
    }
    void EndTrip() { Exec("COMMIT"); }

private:
    void Hex(const uint8_t* bytes, size_t count, std::string& hex) const {
        static const std::array<std::array<char, 3>, 256> table = [] {
            constexpr char kDigits[] = "0123456789ABCDEF";
            std::array<std::array<char, 3>, 256> made{};
            for (int byte = 0; byte < 256; ++byte) made[byte] = {kDigits[byte >> 4], kDigits[byte & 15], ' '};
            return made;
        }();
        hex.resize(3 * count);
        char* out = hex.data();
        for (size_t i = 0; i < count; ++i, out += 3) std::memcpy(out, table[bytes[i]].data(), 3);
    }
    void Exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
    }
    void Prepare(const char* sql, sqlite3_stmt*& statement) {
        if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) != SQLITE_OK) Fail();
    }
    void Step(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) Fail();
        sqlite3_reset(statement);
    }
    [[noreturn]] void Fail() const {
        std::fprintf(stderr, "import floor: %s\n", sqlite3_errmsg(db_));
        std::exit(1);
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* trip_ = nullptr;
    sqlite3_stmt* sample_ = nullptr;
    int64_t tripId_ = 0;
    size_t speedOffset_ = 0;
};

// Walks the records of `stream` (the bytes a record left over from the block before, then the
// block's), keeping what a record split by the block's end left. Gives false at the trip's end.
bool WalkRecords(std::vector<uint8_t>& stream, FloorStore& store, std::string& hex) {
    size_t position = 0;
    while (stream.size() - position >= 2) {
        const uint8_t type = stream[position];
        const uint8_t length = stream[position + 1];
        if (type == kTripEndRecord) return false;
        if (type > kTripEndRecord || length == kEndOfStreamLength) {
            stream.clear();  // the block's erased rest
            return true;
        }
        if (stream.size() - position - 2 < length) break;
        if (type == kSampleRecord) store.Sample(stream.data() + position + 2, length, hex);
        position += 2 + static_cast<size_t>(length);
    }
    stream.erase(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(position));
    return true;
}

int RunImportFloor(const char* file, const char* database) {
    FILE* in = std::fopen(file, "rb");
    if (!in) return 1;
    FloorStore store(database);
    std::string hex;
    std::vector<uint8_t> stream;  // the carried bytes and the block being walked
    std::vector<uint8_t> block;
    bool inTrip = false;
    const auto walkBlock = [&] {
        if (block.empty()) return;
        size_t from = 0;
        if (StartsWithHeaderMagic(block.data(), block.size())) {
            const size_t pidCount = block[kHeaderPidCount];
            store.BeginTrip(block.data(), pidCount, hex);
            inTrip = true;
            stream.clear();
            from = kHeaderFixedSize + pidCount;
        } else {
            from = 1;  // the sequence byte
        }
        if (inTrip) {
            stream.insert(stream.end(), block.begin() + static_cast<std::ptrdiff_t>(from), block.end());
            if (!WalkRecords(stream, store, hex)) {
                store.EndTrip();
                inTrip = false;
            }
        }
        block.clear();
    };
    uint8_t page[kPageSize];
    while (std::fread(page, 1, kPageSize, in) == kPageSize) {
        if (StartsWithHeaderMagic(page, kPageSize) || block.size() == kMaxPagesPerBlock * kPageSize) walkBlock();
        block.insert(block.end(), page, page + kPageSize);
    }
    walkBlock();
    std::fclose(in);
    if (inTrip) store.EndTrip();
    return 0;
}

// ---- the benchmark ------------------------------------------------------------------------------

// Makes in `dir` what the runs start from: a home folder with the empty trip database the program
// made (template/, empty.db) and the trip file (trips.dat). A process of its own, so that the
// benchmark's process stays small: a process started from it inherits its peak memory.
int PrepareImport(const std::string& dir) {
    std::string error;
    const std::optional<HomeFolder> home = ResolveHomeFolder(dir + "/template", error);
    if (!home) return 1;
    {
        StderrReporter reporter;
        ProgramContext program(*home, reporter);
        program.Start();
    }
    std::filesystem::copy_file(home->TripDatabasePath(), dir + "/empty.db");
    const sim::FlashImage flash = bench::TripsOf(kImportFileBytes);
    return flash.WriteTripFile(dir + "/trips.dat", error) ? 0 : 1;
}

struct ImportInput {
    ImportInput() : emptyDatabase(folder.File("empty.db")), tripFile(folder.File("trips.dat")) {
        bench::RunProcess({bench::ProgramFolder() + "/bench_import", "--import-prepare", folder.dir()});
        fileBytes = static_cast<double>(std::filesystem::file_size(tripFile));
    }

    // A trip database as the program made it, empty, at `path`.
    void FreshDatabase(const std::string& path) const {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
        std::filesystem::copy_file(emptyDatabase, path);
    }

    bench::BenchFolder folder;
    std::string emptyDatabase;
    std::string tripFile;
    double fileBytes = 0.0;
};

void BM_ImportBesidePlainProgram(benchmark::State& state) {
    const ImportInput input;
    const std::string home = input.folder.File("template");
    const std::string floorDatabase = input.folder.File("floor.db");
    const std::string cli = bench::ProgramFolder() + "/odrik-cli";
    std::vector<double> rss, floorRss, cpuRatios;
    bench::RunPaired(
        state, "import", "floor",
        [&] {
            input.FreshDatabase(home + "/trip.db");
            const bench::ProcessRun run = bench::RunProcess(
                {cli, "--home", home, "import", input.tripFile, "--vehicle", "Van", "--driver", "Ann"});
            rss.push_back(run.peakRssBytes);
            return run.times;
        },
        [&] {
            input.FreshDatabase(floorDatabase);
            const bench::ProcessRun run = bench::RunProcess(
                {bench::ProgramFolder() + "/bench_import", "--import-floor", input.tripFile, floorDatabase});
            floorRss.push_back(run.peakRssBytes);
            return run.times;
        });
    state.counters["file_MB"] = input.fileBytes / 1e6;
    state.counters["import_rss_x_file"] = bench::Median(rss) / input.fileBytes;
    state.counters["floor_rss_x_file"] = bench::Median(floorRss) / input.fileBytes;
    state.counters["import_rss_max_x_file"] = *std::max_element(rss.begin(), rss.end()) / input.fileBytes;
}
BENCHMARK(BM_ImportBesidePlainProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

}  // namespace
}  // namespace odrik

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--import-prepare") == 0) return odrik::PrepareImport(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--import-floor") == 0) return odrik::RunImportFloor(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
