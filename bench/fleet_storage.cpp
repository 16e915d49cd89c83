// The trip database on a PostgreSQL server: storing a trip beside the server's own COPY of the same
// rows (the least a store must do: one TripLog row, then the samples and frames streamed in, one
// transaction), and the month's trip log, the year's summary and a 36,000-sample trip on the same
// 20,000-trip / 10 M-sample data as bench_trip_storage uses on SQLite.
//
// Needs a server: ODRIK_BENCH_PG is its connection string (scripts/test-pg-server.sh start DIR gives
// one, "host=DIR user=odrik dbname=postgres"). The data goes into a schema of its own, dropped at
// the end.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "LargeTripDatabase.h"
#include "PairedRuns.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"

namespace {

using namespace odrik;
using namespace odrik::bench;

// Benchmarks the trip store against a PostgreSQL server, using one shared ServerDatabase that is
// built on the first call to Database(). That object creates a schema named after the process,
// opens the trip database there and fills it through CopyInserter. It then vacuums the tables and
// records the longest trip, and drops the schema when the program exits. The store benchmark runs
// StoreTrip and the raw COPY path in turn, deleting each stored trip so the data stays the same.
// The query benchmarks time report queries, and the last one also times plain libpq reads on a
// connection of its own.
constexpr int kStoredTripSamples = 3600;
constexpr int32_t kBenchTripDate = 20300101;

// An unset or empty variable ends the program with status 2 before any connection is tried, so
// every benchmark needs it.
std::string Server() {
    const char* server = std::getenv("ODRIK_BENCH_PG");
    if (!server || !*server) {
        std::fprintf(stderr, "ODRIK_BENCH_PG names no server (scripts/test-pg-server.sh start DIR starts one)\n");
        std::exit(2);
    }
    return server;
}

// PQexec's status is that of the last statement in the string, so the two-statement string in the
// ServerDatabase constructor is checked only on CREATE SCHEMA. Any other status prints the
// connection's error and aborts the whole run.
void Exec(PGconn* connection, const std::string& sql, ExecStatusType expected = PGRES_COMMAND_OK) {
    PGresult* result = PQexec(connection, sql.c_str());
    if (PQresultStatus(result) != expected) {
        std::fprintf(stderr, "server: %s\n", PQerrorMessage(connection));
        std::abort();
    }
    PQclear(result);
}

// The floor: libpq alone, the TripLog row by a prepared insert, the rows by COPY's text format.
class CopyInserter {
public:
    // Prepared statement names belong to a connection, so each inserter prepares its own "trip".
    // RETURNING ID hands Insert the new key without a second query.
    explicit CopyInserter(const std::string& connection) : connection_(PQconnectdb(connection.c_str())) {
        if (PQstatus(connection_) != CONNECTION_OK) std::abort();
        Exec(connection_, "SET client_min_messages = warning");
        PGresult* prepared = PQprepare(connection_, "trip",
                                       "INSERT INTO TripLog (Vehicle, Device, Driver, DateF, TimeF, vin, DataFlowList, "
                                       "DateE, TimeE, Distance) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10) "
                                       "RETURNING ID",
                                       0, nullptr);
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) std::abort();
        PQclear(prepared);
    }
    ~CopyInserter() { PQfinish(connection_); }

    // Everything runs in one transaction: the TripLog row, then COPY of samples, then COPY of
    // frames, then COMMIT. Any failure aborts the process, so there is no rollback path.
    int64_t Insert(const TripRecord& trip) {
        Exec(connection_, "BEGIN");
        const std::string texts[] = {trip.Vehicle,
                                     trip.Device,
                                     trip.Driver,
                                     std::to_string(trip.DateF),
                                     std::to_string(trip.TimeF),
                                     trip.vin,
                                     trip.DataFlowList,
                                     std::to_string(trip.DateE),
                                     std::to_string(trip.TimeE),
                                     std::to_string(trip.Distance)};
        // The pointers point into texts, which must stay alive until PQexecPrepared returns. Null
        // formats send every parameter as text for the server to cast.
        const char* values[10];
        for (int i = 0; i < 10; ++i) values[i] = texts[i].c_str();
        PGresult* inserted = PQexecPrepared(connection_, "trip", 10, values, nullptr, nullptr, 0);
        if (PQresultStatus(inserted) != PGRES_TUPLES_OK) std::abort();
        const int64_t tripId = std::atoll(PQgetvalue(inserted, 0, 0));
        PQclear(inserted);
        const std::string id = std::to_string(tripId);
        std::string rows;
        // Reserving space only saves regrowth; the string still grows past this if the rows are
        // longer.
        rows.reserve(trip.samples.size() * 96);
        // COPY's text format separates columns with a tab and ends each row with a newline. Trip
        // 42 with speed 55 gives "42\t55\t" followed by the flow text and "\n".
        for (const TripSample& sample : trip.samples) {
            rows += id;
            rows += '\t';
            rows += std::to_string(sample.Speed);
            rows += '\t';
            rows += sample.Flow;
            rows += '\n';
        }
        Copy("COPY TripFlow (tripID, Speed, Flow) FROM STDIN", rows);
        rows.clear();
        for (const DtcFrameRecord& frame : trip.dtcFrames) {
            // "\N" is COPY's null marker, so every frame's PendingFrame is stored as NULL.
            rows += id + '\t' + std::to_string(frame.DateF) + '\t' + std::to_string(frame.TimeF) + '\t' +
                    frame.SaveFrame + "\t\\N\n";
        }
        // With no frames the row string is empty, and the COPY still runs but inserts nothing.
        Copy("COPY DtcFrame (tripID, DateF, TimeF, SaveFrame, PendingFrame) FROM STDIN", rows);
        Exec(connection_, "COMMIT");
        return tripId;
    }

private:
    // The caller's Exec must see PGRES_COPY_IN before any data is sent. All rows go in one
    // PQputCopyData call. The first result after PQputCopyEnd is the COPY's outcome. The loop then
    // drains any remaining results, because the connection takes no new command while results are
    // pending.
    void Copy(const char* sql, const std::string& rows) {
        Exec(connection_, sql, PGRES_COPY_IN);
        if (PQputCopyData(connection_, rows.data(), static_cast<int>(rows.size())) != 1 ||
            PQputCopyEnd(connection_, nullptr) != 1) {
            std::abort();
        }
        PGresult* result = PQgetResult(connection_);
        if (PQresultStatus(result) != PGRES_COMMAND_OK) std::abort();
        PQclear(result);
        while ((result = PQgetResult(connection_))) PQclear(result);
    }

    PGconn* connection_;
};

// reporter is declared before db, so it is constructed first; db is built with it. The PID in the
// schema name keeps concurrent runs apart. The search_path option in connection makes unqualified
// table names resolve to this schema on db's and every CopyInserter's connection. admin lacks that
// option, so it qualifies names.
struct ServerDatabase {
    ServerDatabase() : db(reporter) {
        const std::string server = Server();
        schema = "bench" + std::to_string(getpid());
        admin = PQconnectdb(server.c_str());
        if (PQstatus(admin) != CONNECTION_OK) std::abort();
        Exec(admin, "SET client_min_messages = warning; CREATE SCHEMA " + schema);
        connection = server + " options='-c search_path=" + schema + "'";
        if (!db.OpenTripDatabase(DatabaseChoice{SqlEngineKind::PostgreSQL, connection})) std::abort();
        Generate();
        // longTripId, the trip with the largest TimeE - TimeF, is the trip both sample-read
        // benchmarks query.
        if (!db.Query(DbConnection::Trip, "SELECT ID FROM TripLog ORDER BY TimeE - TimeF DESC LIMIT 1", {},
                      [&](const RowReader& row) { longTripId = row.Int("ID"); })) {
            std::abort();
        }
    }
    // db closes before the schema is dropped, and CASCADE removes the schema's tables with it.
    // This runs during static destruction, after all benchmarks.
    ~ServerDatabase() {
        db.Close();
        Exec(admin, "DROP SCHEMA " + schema + " CASCADE");
        PQfinish(admin);
    }

    // The same trips as the SQLite benchmark's file, streamed in by the floor's inserter.
    void Generate() {
        std::fprintf(stderr, "generating 20,000 trips, 10 million samples on the server ...\n");
        // The inserter's connection closes when Generate returns.
        CopyInserter inserter(connection);
        InsertLargeTrips([&](const TripRecord& trip) { inserter.Insert(trip); });
        // One statement each: VACUUM runs outside a transaction only.
        for (const char* table : {"TripLog", "TripFlow", "DtcFrame"}) {
            // Refreshing the statistics lets the planner see the loaded rows before any query is
            // timed.
            Exec(admin, "VACUUM ANALYZE " + schema + "." + table);
        }
    }

    StderrReporter reporter;
    CTripDatabase db;
    PGconn* admin = nullptr;
    std::string schema;
    std::string connection;
    int32_t longTripId = 0;
};

// The function-local static is built once, on the first benchmark that asks for it, and is shared
// by all of them. Benchmarks call this before their timed loops.
ServerDatabase& Database() {
    static ServerDatabase database;
    return database;
}

void BM_ServerStoreTripBesideCopy(benchmark::State& state) {
    ServerDatabase& bench = Database();
    CopyInserter inserter(bench.connection);
    // Seed 7 makes the same trip on every run.
    std::mt19937 random(7);
    TripRecord trip = MakeTrip(random, kBenchTripDate, 0, kStoredTripSamples);
    bench::RunPaired(
        state, "store", "copy",
        [&] {
            // The ID is reset to 0 before each store, and the ID StoreTrip leaves in trip is the
            // one deleted afterwards. Deleting outside the timed part keeps every store going into
            // equal data.
            trip.ID = 0;
            bool stored = false;
            const bench::Times times = bench::TimesOf([&] { stored = StoreTrip(bench.db, trip).ok; });
            if (!stored) std::abort();
            if (DeleteTrip(bench.db, trip.ID) != 1) std::abort();
            return times;
        },
        [&] {
            int64_t tripId = 0;
            const bench::Times times = bench::TimesOf([&] { tripId = inserter.Insert(trip); });
            // The key returned as int64 is narrowed to DeleteTrip's int32 parameter.
            if (DeleteTrip(bench.db, static_cast<int32_t>(tripId)) != 1) std::abort();
            return times;
        });
}
BENCHMARK(BM_ServerStoreTripBesideCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

void BM_ServerQueryTripsOneMonth(benchmark::State& state) {
    ServerDatabase& bench = Database();
    std::vector<TripRecord> trips;
    for (auto _ : state) {
        if (!QueryTrips(bench.db, trips, "", "", "", 20110601, 20110630)) std::abort();
    }
    // Counters report the size of the last iteration's result.
    state.counters["trips"] = static_cast<double>(trips.size());
}
BENCHMARK(BM_ServerQueryTripsOneMonth)->Unit(benchmark::kMillisecond);

void BM_ServerQueryTripSummaryOneYear(benchmark::State& state) {
    ServerDatabase& bench = Database();
    std::vector<TripRecord> groups;
    for (auto _ : state) {
        if (!QueryTripSummary(bench.db, groups, "", "", "", 20110101, 20111231)) std::abort();
    }
    state.counters["groups"] = static_cast<double>(groups.size());
}
BENCHMARK(BM_ServerQueryTripSummaryOneYear)->Unit(benchmark::kMillisecond);

void BM_ServerQueryTripSamplesLongTrip(benchmark::State& state) {
    ServerDatabase& bench = Database();
    TripSampleList samples;
    for (auto _ : state) {
        if (!QueryTripSamples(bench.db, samples, bench.longTripId)) std::abort();
    }
    state.counters["samples"] = static_cast<double>(samples.size());
}
BENCHMARK(BM_ServerQueryTripSamplesLongTrip)->Unit(benchmark::kMillisecond);

// The floor of a trip's samples: libpq alone, the same rows in their order read into plain structs.
struct PlainSample {
    int speed;
    std::string flow;
};

// Needs "samples" prepared on this connection, which the benchmark below does. PQgetlength gives
// each flow text its exact length. Clearing the vector leaves it holding only this trip's rows.
void ReadPlainSamples(PGconn* connection, int32_t tripId, std::vector<PlainSample>& samples) {
    const std::string id = std::to_string(tripId);
    const char* values[] = {id.c_str()};
    PGresult* result = PQexecPrepared(connection, "samples", 1, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) std::abort();
    samples.clear();
    const int rows = PQntuples(result);
    samples.reserve(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        samples.push_back({std::atoi(PQgetvalue(result, row, 0)),
                           std::string(PQgetvalue(result, row, 1), static_cast<size_t>(PQgetlength(result, row, 1)))});
    }
    PQclear(result);
}

// QueryTripSamples (A) beside the floor (B), in turn; the server's own time for the statement (its
// plan reads the index in order: no sort) is printed once.
void BM_ServerQueryTripSamplesBesidePlainReads(benchmark::State& state) {
    ServerDatabase& bench = Database();
    // A connection of its own holds the "samples" statement and is closed at the end.
    PGconn* plain = PQconnectdb(bench.connection.c_str());
    if (PQstatus(plain) != CONNECTION_OK) std::abort();
    PGresult* prepared =
        PQprepare(plain, "samples", "SELECT Speed, Flow FROM TripFlow WHERE tripID = $1 ORDER BY rowid", 1, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) std::abort();
    PQclear(prepared);
    // EXPLAIN ANALYZE runs the query once, outside the timed runs, and prints each plan line to
    // stderr.
    PGresult* plan = PQexec(plain, ("EXPLAIN (ANALYZE, COSTS OFF) SELECT Speed, Flow FROM TripFlow WHERE tripID = " +
                                    std::to_string(bench.longTripId) + " ORDER BY rowid")
                                       .c_str());
    for (int row = 0; row < PQntuples(plan); ++row) std::fprintf(stderr, "plan: %s\n", PQgetvalue(plan, row, 0));
    PQclear(plan);
    TripSampleList samples;
    std::vector<PlainSample> floor;
    bench::RunPaired(
        state, "query", "plain",
        [&] {
            return bench::TimesOf([&] {
                if (!QueryTripSamples(bench.db, samples, bench.longTripId)) std::abort();
            });
        },
        [&] { return bench::TimesOf([&] { ReadPlainSamples(plain, bench.longTripId, floor); }); });
    // Equal counts show that both paths read the same rows.
    if (samples.size() != floor.size()) std::abort();
    state.counters["samples"] = static_cast<double>(samples.size());
    PQfinish(plain);
}
BENCHMARK(BM_ServerQueryTripSamplesBesidePlainReads)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(41);

}  // namespace

BENCHMARK_MAIN();
