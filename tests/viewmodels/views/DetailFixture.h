#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/base/TripEncodings.h"
#include "core/database/Schema.h"
#include "core/database/TripStorage.h"
#include "core/session/ProgramContext.h"
#include "support/TestProgram.h"

namespace odrik::vm::test {

constexpr int32_t kDay = 20240612;

// A small catalogue: vehicle speed, engine speed, coolant temperature, the two oxygen-sensor layouts
// with one sensor named under both, two generic trouble codes and one of maker 3.
constexpr const char* kDetailCatalogue = R"SQL(
INSERT INTO PID VALUES (5, 'Engine coolant temperature', 1, 1, 0, '°C', '°F', 'X1 * 1.8 + 32', '', 'X1 - 40', '');
INSERT INTO PID VALUES (12, 'Engine RPM', 1, 2, 0, 'rpm', 'rpm', 'X1', '', '(X1 * 256 + X2) / 4', '');
INSERT INTO PID VALUES (13, 'Vehicle speed', 1, 1, 0, 'km/h', 'mph', 'X1 * 0.6213712', '', 'X1', '');
INSERT INTO PID VALUES (19, 'Sensors in 2 banks', 4, 1, 0, '', '', '', '', 'S', '');
INSERT INTO PID VALUES (20, 'Bank 1 Sensor 1|Bank 1 Sensor 1 (4 banks)', 1, 2, 0, 'V', 'V', 'X1', '', 'X1 / 200', '');
INSERT INTO PID VALUES (29, 'Sensors in 4 banks', 4, 1, 0, '', '', '', '', 'S', '');
INSERT INTO DTC VALUES (0, 323, 'P0143 O2 Sensor Circuit Low Voltage');
INSERT INTO DTC VALUES (0, 512, 'P0200 Injector Circuit');
INSERT INTO DTC VALUES (3, 4419, 'P1143 maker three text');
)SQL";

// A program whose home folder holds the small catalogue, and a way to store trips of given PIDs and
// samples.
class DetailFixture : public ::testing::Test {
protected:
    DetailFixture() {
        std::filesystem::create_directories(home.dir.File("data"));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(home.dir.File("data/ENGLISH.dat").c_str(), &db), SQLITE_OK);
        const std::string script = std::string(CatalogueSchemaSql()) + kDetailCatalogue;
        EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        home.Start();
    }

    // Stores a trip of the van logging `pids`, one sample per payload; returns it as stored, without
    // its samples (as the trip log's query gives it).
    TripRecord Store(const std::vector<uint8_t>& pids, const std::vector<std::vector<uint8_t>>& payloads,
                     const std::vector<DtcFrameRecord>& dtcs = {}) {
        TripRecord trip;
        trip.DateF = trip.DateE = kDay;
        trip.TimeF = 3600 + 60 * static_cast<int32_t>(storedCount++);
        trip.TimeE = trip.TimeF + 600;
        trip.Vehicle = "Van";
        trip.Driver = "Ann";
        trip.vin = "VIN0000000000001";
        trip.BusType = 3;
        trip.Distance = 10.0f;
        trip.MaxSpeed = 100;
        trip.AvgSpeed = 40;
        trip.DataFlowList = BytesToHexText(pids);
        for (const auto& payload : payloads) trip.samples.push_back({0, 0.0f, BytesToHexText(payload)});
        trip.dtcFrames = dtcs;
        EXPECT_TRUE(StoreTrip(program.database(), trip));
        trip.samples.clear();
        trip.dtcFrames.clear();
        return trip;
    }

    odrik::test::TestProgram home;
    ProgramContext& program = home.context;
    size_t storedCount = 0;
};

}  // namespace odrik::vm::test
