/*
 * Builds the benchmark trip databases and reads their trip log back. Generate and GenerateTripLog
 * first let CTripDatabase create the schema and close it, then open PlainInserter on the same
 * file; the inserter opens without create, so it needs that order. MakeTrip builds each synthetic
 * TripRecord, and InsertLargeTrips chooses its sample count and date. PlainInserter writes one
 * trip per transaction and links its sample and DTC rows by the new row ID. TypedTripLogReader
 * reads trip rows for an inclusive date range, in date and time order.
 */
#pragma once
// The large trip database of the benchmarks: 20,000 trips with 10 million samples of 20 PIDs each,
// written with plain SQLite inserts (the fastest way to fill it, and the yardstick of the storage
// benchmark).
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/app/Reporter.h"
#include "core/base/TripEncodings.h"
#include "core/database/CTripDatabase.h"
#include "core/trip/TripRecord.h"

namespace odrik::bench {

inline constexpr int kTrips = 20000;
// InsertLargeTrips makes the total exactly this by adjusting the last trip.
inline constexpr int64_t kSamples = 10'000'000;
inline constexpr int kLongTripSamples = 36000;  // a ten-hour trip at one sample a second

// Twenty PIDs a logger typically records, with their data lengths: 26 bytes a sample.
inline const std::vector<std::pair<uint8_t, int>> kLoggedPids = {
    {0x04, 1}, {0x05, 1}, {0x06, 1}, {0x07, 1}, {0x0A, 1}, {0x0B, 1}, {0x0C, 2}, {0x0D, 1}, {0x0E, 1}, {0x0F, 1},
    {0x10, 2}, {0x11, 1}, {0x1F, 2}, {0x21, 2}, {0x2F, 1}, {0x31, 2}, {0x33, 1}, {0x42, 2}, {0x46, 1}, {0x5C, 1}};

// Joins only the PID ids, in kLoggedPids order, into one hex text with BytesToHexText; every trip
// gets this same list.
inline std::string DataFlowList() {
    std::vector<uint8_t> ids;
    ids.reserve(kLoggedPids.size());
    for (const auto& [id, length] : kLoggedPids) ids.push_back(id);
    return BytesToHexText(ids);
}

// A sample as a moving car gives it: slowly changing values, speed at byte 7.
inline void AppendSample(TripSampleList& samples, std::mt19937& random, int index) {
    // The 26 bytes are the sum of the data lengths in kLoggedPids.
    std::vector<uint8_t> bytes(26);
    // Byte i is index/(i+1) plus 0 to 3, so later bytes drift more slowly. At index 100, byte 0 is
    // 100 to 103 and byte 9 is 10 to 13.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((index / (i + 1) + random() % 4) & 0xFF);
    // Rises by one every ten samples from 30 to 119, then wraps. Index 895 gives 119 and index 900
    // gives 30 again.
    const int speed = 30 + (index / 10) % 90;
    bytes[7] = static_cast<uint8_t>(speed);
    samples.AppendBytes(speed, 0.0f, bytes.data(), bytes.size());
}

// The draws come in a fixed order: vehicle, driver, idle time, fuel, then two per-byte draws for
// each sample. For one seed, the same calls give the same trips.
inline TripRecord MakeTrip(std::mt19937& random, int32_t dateF, int32_t timeF, int samples) {
    static const char* const kVehicles[] = {"Van", "Shop's van", "Pickup", "Sedan", "Truck"};
    static const char* const kDrivers[] = {"Ann", "Bob", "Carla", "Dieter", "Emma", "O'Neil"};
    TripRecord trip;
    // The vehicle index also ends the VIN, so each vehicle name always has the same 17-character
    // VIN.
    const int vehicle = static_cast<int>(random() % 5);
    trip.Vehicle = kVehicles[vehicle];
    trip.Driver = kDrivers[random() % 6];
    trip.Device = "Logger 1";
    trip.vin = "1HGCM82633A00435" + std::to_string(vehicle);
    trip.DateF = dateF;
    trip.TimeF = timeF;
    trip.DateE = dateF;
    // One second per sample. DateE stays DateF, and the callers' start times plus sample counts
    // keep the end within the day.
    trip.TimeE = timeF + samples;
    trip.Circle = 1.0f;
    trip.protocol = 6;
    trip.im = "011111222000";
    trip.DataFlowList = DataFlowList();
    trip.Accelerator1 = 30;
    trip.Decelerator1 = 35;
    trip.SpeedBands3 = 120;
    // 500 samples give a distance of 7.5.
    trip.Distance = static_cast<float>(samples) * 0.015f;
    trip.MaxSpeed = 119;
    trip.AvgSpeed = 54;
    trip.IdleTime = static_cast<int32_t>(random() % 600);
    // 6.00 to 8.99 in steps of 0.01. Fuel 8.00 gives a FuelMPG of 29.4.
    trip.Fuel = 6.0f + static_cast<float>(random() % 300) / 100.0f;
    trip.FuelMPG = 235.2f / trip.Fuel;
    for (int i = 0; i < samples; ++i) AppendSample(trip.samples, random, i);
    // One DTC frame a minute after the start. Its empty pending frame is stored as NULL by
    // PlainInserter.
    trip.dtcFrames = {{dateF, timeF + 60, "01 33 ", ""}};
    return trip;
}

// Turns a day offset from the fixed start date into a DateF with AddSecondsToDateTime. The time it
// yields is dropped, and a failed conversion aborts.
inline int32_t DayToDateF(int day) {
    int32_t dateF = 20100101;
    int32_t timeF = 0;
    if (!AddSecondsToDateTime(static_cast<int64_t>(day) * 86400, dateF, timeF)) std::abort();
    return dateF;
}

// ---- the plain SQLite side ----------------------------------------------------------------------

inline void Check(int rc, sqlite3* handle) {
    // SQLITE_DONE and SQLITE_ROW count as success, so steps can also be checked here. Any other
    // code prints the connection's message and aborts.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(handle));
        std::abort();
    }
}

// The fastest plain insert of one trip's rows: statements prepared once, texts bound without a
// copy, one transaction.
class PlainInserter {
public:
    // Opens without SQLITE_OPEN_CREATE, so the file and its tables must already exist, or the
    // process aborts.
    explicit PlainInserter(const std::string& path) {
        Check(sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE, nullptr), handle_);
        Check(sqlite3_exec(handle_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr), handle_);
        Check(
            sqlite3_prepare_v2(handle_,
                               "INSERT INTO TripLog (Vehicle, Device, Driver, BusType, DateF, TimeF, Circle, protocol, "
                               "vin, im, Accelerator1, Accelerator2, Decelerator1, Decelerator2, SpeedBands1, "
                               "SpeedBands2, SpeedBands3, DataFlowList, DateE, TimeE, FuleUsed, Distance, MaxSpeed, "
                               "AvgSpeed, DecelerationHard, DecelerationExtreme, AccelerationHard, "
                               "AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, &insertTrip_, nullptr),
            handle_);
        // Each statement is prepared once and then reused through Step for every row.
        Check(sqlite3_prepare_v2(handle_, "INSERT INTO TripFlow (tripID, Speed, Flow) VALUES (?, ?, ?)", -1,
                                 &insertSample_, nullptr),
              handle_);
        Check(sqlite3_prepare_v2(handle_,
                                 "INSERT INTO DtcFrame (tripID, DateF, TimeF, SaveFrame, PendingFrame) "
                                 "VALUES (?, ?, ?, ?, ?)",
                                 -1, &insertDtc_, nullptr),
              handle_);
    }
    // Statements are finalized before the connection is closed.
    ~PlainInserter() {
        sqlite3_finalize(insertTrip_);
        sqlite3_finalize(insertSample_);
        sqlite3_finalize(insertDtc_);
        sqlite3_close_v2(handle_);
    }

    // Returns the new trip's ID.
    int64_t Insert(const TripRecord& trip) {
        // BEGIN IMMEDIATE takes the write lock at once. A trip row, its samples and its DTC frames
        // are committed together; any failed step aborts the process inside the transaction.
        Check(sqlite3_exec(handle_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), handle_);
        int index = 0;
        // The three binders share `index`, so the order of the calls below must match the column
        // order of the statement. Empty texts are bound as NULL. SQLITE_STATIC makes SQLite use
        // the trip's bytes without a copy, and the trip outlives each step.
        auto text = [&](sqlite3_stmt* statement, std::string_view value) {
            ++index;
            if (value.empty()) return sqlite3_bind_null(statement, index);
            return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        };
        // The trip statement takes 32 binds in this order: 3 texts, 3 integers, a real, an
        // integer, 2 texts, 7 integers, a text, 2 integers, 2 reals, 8 integers and 2 reals.
        auto integer = [&](sqlite3_stmt* statement, int64_t value) { sqlite3_bind_int64(statement, ++index, value); };
        auto real = [&](sqlite3_stmt* statement, double value) { sqlite3_bind_double(statement, ++index, value); };
        text(insertTrip_, trip.Vehicle);
        text(insertTrip_, trip.Device);
        text(insertTrip_, trip.Driver);
        integer(insertTrip_, trip.BusType);
        integer(insertTrip_, trip.DateF);
        integer(insertTrip_, trip.TimeF);
        real(insertTrip_, trip.Circle);
        integer(insertTrip_, trip.protocol);
        text(insertTrip_, trip.vin);
        text(insertTrip_, trip.im);
        for (int32_t value : {trip.Accelerator1, trip.Accelerator2, trip.Decelerator1, trip.Decelerator2,
                              trip.SpeedBands1, trip.SpeedBands2, trip.SpeedBands3}) {
            integer(insertTrip_, value);
        }
        text(insertTrip_, trip.DataFlowList);
        integer(insertTrip_, trip.DateE);
        integer(insertTrip_, trip.TimeE);
        real(insertTrip_, trip.FuleUsed);
        real(insertTrip_, trip.Distance);
        for (int32_t value : {trip.MaxSpeed, trip.AvgSpeed, trip.DecelerationHard, trip.DecelerationExtreme,
                              trip.AccelerationHard, trip.AccelerationExtreme, trip.IdleTime, trip.SpeedOverTime}) {
            integer(insertTrip_, value);
        }
        real(insertTrip_, trip.Fuel);
        real(insertTrip_, trip.FuelMPG);
        Step(insertTrip_);
        // The row ID of the TripLog row just inserted on this connection becomes the tripID of
        // every sample and DTC row.
        const int64_t tripId = sqlite3_last_insert_rowid(handle_);
        for (const TripSample& sample : trip.samples) {
            // Reset before each row, because the binders keep counting. Without it the sample row
            // would bind parameters 4 to 6.
            index = 0;
            integer(insertSample_, tripId);
            integer(insertSample_, sample.Speed);
            text(insertSample_, sample.Flow);
            Step(insertSample_);
        }
        for (const DtcFrameRecord& frame : trip.dtcFrames) {
            index = 0;
            integer(insertDtc_, tripId);
            integer(insertDtc_, frame.DateF);
            integer(insertDtc_, frame.TimeF);
            text(insertDtc_, frame.SaveFrame);
            text(insertDtc_, frame.PendingFrame);
            Step(insertDtc_);
        }
        Check(sqlite3_exec(handle_, "COMMIT", nullptr, nullptr, nullptr), handle_);
        return tripId;
    }

    // Gives callers the connection for statements the inserter does not prepare, such as the final
    // checkpoint.
    sqlite3* handle() { return handle_; }

private:
    // The reset lets the same statement run again. Its bindings stay until the next row rebinds
    // them.
    void Step(sqlite3_stmt* statement) {
        Check(sqlite3_step(statement), handle_);
        sqlite3_reset(statement);
    }

    sqlite3* handle_ = nullptr;
    sqlite3_stmt* insertTrip_ = nullptr;
    sqlite3_stmt* insertSample_ = nullptr;
    sqlite3_stmt* insertDtc_ = nullptr;
};

// The least a month's trip log needs: one prepared statement, each column read by its index with
// the engine's typed call into the record's field.
class TypedTripLogReader {
public:
    explicit TypedTripLogReader(const std::string& path) {
        // A read-only open; any failure to open or prepare aborts.
        if (sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
        const char* sql =
            "SELECT ID, Vehicle, Device, Driver, BusType, DateF, TimeF, Circle, protocol, vin, im, Accelerator1, "
            "Accelerator2, Decelerator1, Decelerator2, SpeedBands1, SpeedBands2, SpeedBands3, DataFlowList, DateE, "
            "TimeE, FuleUsed, Distance, MaxSpeed, AvgSpeed, DecelerationHard, DecelerationExtreme, AccelerationHard, "
            "AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG FROM TripLog WHERE DateF >= ? AND DateF <= ? "
            "ORDER BY DateF, TimeF";
        if (sqlite3_prepare_v2(handle_, sql, -1, &statement_, nullptr) != SQLITE_OK) std::abort();
    }
    ~TypedTripLogReader() {
        sqlite3_finalize(statement_);
        sqlite3_close(handle_);
    }

    // Both bounds are inclusive DateF values. The loop ends on the first result other than
    // SQLITE_ROW, which includes an error.
    void Read(int32_t from, int32_t to, std::vector<TripRecord>& trips) {
        trips.clear();
        sqlite3_bind_int(statement_, 1, from);
        sqlite3_bind_int(statement_, 2, to);
        while (sqlite3_step(statement_) == SQLITE_ROW) {
            int column = 0;
            // Each reader takes the next column, so the assignments below must follow the order of
            // the 33-column SELECT list.
            auto integer = [&] { return sqlite3_column_int(statement_, column++); };
            // Narrows the stored double to the record's float.
            auto real = [&] { return static_cast<float>(sqlite3_column_double(statement_, column++)); };
            auto text = [&] {
                // The text is fetched before its byte count, so the length matches the converted
                // text. A NULL column becomes an empty string, the reverse of the inserter's
                // binding.
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
                const int length = sqlite3_column_bytes(statement_, column++);
                return value ? std::string(value, static_cast<size_t>(length)) : std::string();
            };
            // The reference is used only until the next emplace_back.
            TripRecord& trip = trips.emplace_back();
            trip.ID = integer();
            trip.Vehicle = text();
            trip.Device = text();
            trip.Driver = text();
            trip.BusType = integer();
            trip.DateF = integer();
            trip.TimeF = integer();
            trip.Circle = real();
            trip.protocol = integer();
            trip.vin = text();
            trip.im = text();
            for (int32_t* field : {&trip.Accelerator1, &trip.Accelerator2, &trip.Decelerator1, &trip.Decelerator2,
                                   &trip.SpeedBands1, &trip.SpeedBands2, &trip.SpeedBands3}) {
                *field = integer();
            }
            trip.DataFlowList = text();
            trip.DateE = integer();
            trip.TimeE = integer();
            trip.FuleUsed = real();
            trip.Distance = real();
            for (int32_t* field :
                 {&trip.MaxSpeed, &trip.AvgSpeed, &trip.DecelerationHard, &trip.DecelerationExtreme,
                  &trip.AccelerationHard, &trip.AccelerationExtreme, &trip.IdleTime, &trip.SpeedOverTime}) {
                *field = integer();
            }
            trip.Fuel = real();
            trip.FuelMPG = real();
        }
        // The reset lets the next Read rebind and run the statement again.
        sqlite3_reset(statement_);
    }

private:
    sqlite3* handle_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// ---- the generated database ---------------------------------------------------------------------

// The large database's trips in their order, each handed to `insert` (a floor's inserter): trips of
// 100 to 896 samples, about 500 on average, one ten-hour trip in the middle, and the last trip
// rounding the total to ten million.
template <typename Insert>
void InsertLargeTrips(Insert&& insert) {
    std::vector<int> sampleCounts(kTrips);
    int64_t total = 0;
    for (int i = 0; i < kTrips; ++i) {
        // The middle trip (i = 10000) gets 36000 samples; the others get 100 to 896. Trip 0 gets
        // 100, and trip 1 gets 100 + 7919 % 797 = 846.
        sampleCounts[i] = i == kTrips / 2 ? kLongTripSamples : 100 + (i * 7919) % 797;
        total += sampleCounts[i];
    }
    // The last trip takes kSamples minus the running sum, so the total is exactly ten million.
    sampleCounts.back() += static_cast<int>(kSamples - total);
    // A fixed seed makes every generated database identical.
    std::mt19937 random(42);
    const int days = 3 * 365;
    for (int i = 0; i < kTrips; ++i) {
        // Start times begin at 06:00 and step by 15 minutes, repeating every 18 trips. Trip 17
        // starts at 36900 s, which is 10:15.
        const int32_t timeF = 6 * 3600 + (i % 18) * 900;
        // About 18 trips share each of the 1095 days. Trip 19999 falls on day 19999 × 1095 / 20000
        // = 1094.
        insert(MakeTrip(random, DayToDateF(i * days / kTrips), timeF, sampleCounts[i]));
    }
}

inline void Generate(const std::string& path) {
    std::fprintf(stderr, "generating %s (20,000 trips, 10 million samples) ...\n", path.c_str());
    {
        StderrReporter reporter;
        CTripDatabase db(reporter);
        if (!db.OpenTripDatabase(path)) std::abort();
    }
    PlainInserter inserter(path);
    InsertLargeTrips([&](const TripRecord& trip) { inserter.Insert(trip); });
    // The checkpoint folds a write-ahead log back into the file and truncates it. ANALYZE gathers
    // statistics for the query planner.
    Check(sqlite3_exec(inserter.handle(), "PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", nullptr, nullptr, nullptr),
          inserter.handle());
}

// A trip log of `trips` trips over the same three years, each with a few samples: what the trip log
// and the summary read grows with the trips, not with their samples.
inline void GenerateTripLog(const std::string& path, int trips) {
    std::fprintf(stderr, "generating %s (%d trips) ...\n", path.c_str(), trips);
    {
        StderrReporter reporter;
        CTripDatabase db(reporter);
        if (!db.OpenTripDatabase(path)) std::abort();
    }
    PlainInserter inserter(path);
    std::mt19937 random(42);
    const int days = 3 * 365;
    for (int i = 0; i < trips; ++i) {
        // Start times step by five minutes from 06:00, repeating every 48 trips.
        const int32_t timeF = 6 * 3600 + (i % 48) * 300;
        // The 64-bit product keeps i × 1095 from overflowing int when the trip count is large.
        // Each trip has only 10 samples.
        inserter.Insert(MakeTrip(random, DayToDateF(static_cast<int>(int64_t{i} * days / trips)), timeF, 10));
    }
    Check(sqlite3_exec(inserter.handle(), "PRAGMA wal_checkpoint(TRUNCATE); ANALYZE", nullptr, nullptr, nullptr),
          inserter.handle());
}

}  // namespace odrik::bench
