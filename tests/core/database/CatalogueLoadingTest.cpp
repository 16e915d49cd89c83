/*
 * Checks that the catalogue loads turn rows of a catalogue database into PID, trouble-code and
 * bus-type lists, cut to their field widths and put in a fixed order. Each fixture test writes the
 * catalogue straight through SQLite, with check constraints ignored so that over-long texts can be
 * stored, and then opens it through CTripDatabase. A missing table is reported once, and the load
 * leaves its list empty. The last test uses a trip database and checks that the driver, vehicle
 * and device lists come back sorted by name in byte order.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/database/Schema.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// A catalogue database written by another tool: the schema (unless left out) and the rows of
// `sql`, with no length checks.
std::string WriteCatalogue(const TempDir& dir, const std::string& sql, bool withSchema = true) {
    const std::string path = dir.File("ENGLISH.dat");
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Turning off check constraints lets rows hold texts longer than the schema allows, as a tool
    // without those checks would write them.
    const std::string script =
        std::string("PRAGMA ignore_check_constraints = 1;") + (withSchema ? CatalogueSchemaSql() : "") + sql;
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, script.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path;  // NOLINT(performance-no-automatic-move): returned as a copy, once per test
}

class CatalogueLoadingTest : public ::testing::Test {
protected:
    // The reporter is declared before the database, so it already exists when the database is
    // built with it.
    CatalogueLoadingTest() : db(reporter) {}
    void Open(const std::string& sql, bool withSchema = true) {
        ASSERT_TRUE(db.OpenCatalogueDatabase(WriteCatalogue(dir, sql, withSchema)));
    }
    TempDir dir;
    RecordingReporter reporter;
    CTripDatabase db;
};

// Returns the first PID with this ID; if there is none, the test fails and a default record is
// returned so the checks after it still run.
const PidInfo& Only(const PidCatalogue& pids, uint8_t id) {
    for (const PidInfo& pid : pids) {
        if (pid.ID == id) return pid;
    }
    static const PidInfo none;
    ADD_FAILURE() << "no PID " << int(id);
    return none;
}

using Terms = std::vector<std::string>;

TEST_F(CatalogueLoadingTest, PidRowsBecomeRecordsWithTheirTermLists) {
    Open(R"SQL(
INSERT INTO PID VALUES (13, 'Vehicle speed', 1, 1, 0, 'km/h', 'mph', 'X1 * 0.6213712', '', 'X1', 'no');
INSERT INTO PID VALUES (3, 'Fuel system', 2, 2, 0, '', '', '', '', 'x|y', 'a|b|');
INSERT INTO PID VALUES (4, 'Bits', 2, 1, 0, '', '', '', '', 'x|y|', NULL);
INSERT INTO PID VALUES (81, 'Fuel type', 3, 1, 0, '', '', '', '', 'one|two|three', 'No');
INSERT INTO PID VALUES (2, 'Freeze DTC', 4, 2, 0, '', '', '', '', 'P', 'second');
INSERT INTO PID VALUES (20, 'O2 B1S1|O2 B1S1', 1, 2, 3, 'V/%', 'V/%', 'X1', 'X1', 'X1 / 200', 'No');
INSERT INTO PID VALUES (1, 'MIL', 6, 4, 0, 'u', 'v', 'w', 'x', 'y', 'z');
INSERT INTO PID VALUES (7, 'Bare', 0, 3, 2, 'km/h', 'mph', 'X1', 'X1', 'X1', 'X1');
INSERT INTO PID VALUES (300, 'Wrapped', 1, 1, 0, '', '', '', '', 'X1', '');
)SQL");
    PidCatalogue pids = {PidInfo{}};  // a load replaces what the list held
    LoadPidCatalogue(db, pids);
    EXPECT_TRUE(reporter.messages.empty());
    std::vector<int> ids;
    for (const PidInfo& pid : pids) ids.push_back(pid.ID);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 7, 13, 20, 81, 44}));  // ordered by the column's ID

    // Formula 1 keeps both unit texts and its unit function, and takes its first function text
    // whole as one term.
    const PidInfo& speed = Only(pids, 13);
    EXPECT_EQ(speed.szDesc, "Vehicle speed");
    EXPECT_EQ(speed.szSIUnit, "mph");
    EXPECT_EQ(speed.UnitFun1, "X1 * 0.6213712");
    EXPECT_EQ(speed.Func1, Terms{"X1"});
    EXPECT_TRUE(speed.Func2.empty());  // exactly "no": a single value

    EXPECT_EQ(Only(pids, 3).Func1, Terms{"x"});  // text after the last bar is dropped
    EXPECT_EQ(Only(pids, 3).Func2, (Terms{"a", "b"}));
    EXPECT_EQ(Only(pids, 4).Func1, (Terms{"x", "y"}));
    EXPECT_TRUE(Only(pids, 4).Func2.empty());
    EXPECT_EQ(Only(pids, 81).Func1, (Terms{"one", "two"}));
    EXPECT_TRUE(Only(pids, 81).Func2.empty());     // "No" split like any text: no bar, no term
    EXPECT_EQ(Only(pids, 20).Func2, Terms{"No"});  // "No" taken whole by a formula PID
    // Formula 4 takes its first text whole as one term, and its second text gives nothing.
    EXPECT_EQ(Only(pids, 2).Func1, Terms{"P"});
    EXPECT_TRUE(Only(pids, 2).Func2.empty());
    // Formula 6 keeps its unit text but gets no terms from either function text.
    EXPECT_TRUE(Only(pids, 1).Func1.empty());
    EXPECT_EQ(Only(pids, 1).szUnit, "u");

    const PidInfo& bare = Only(pids, 7);  // formula 0: description and lengths only
    EXPECT_EQ(bare.paraNum, 3);
    EXPECT_EQ(bare.PointNum, 2);
    EXPECT_TRUE(bare.szUnit.empty() && bare.szSIUnit.empty() && bare.UnitFun1.empty() && bare.UnitFun2.empty());
    EXPECT_TRUE(bare.Func1.empty() && bare.Func2.empty());

    EXPECT_EQ(Only(pids, 44).szDesc, "Wrapped");  // 300 kept in one byte
}

TEST_F(CatalogueLoadingTest, TextsWiderThanTheirFieldsAreCut) {
    const std::string longText(120, 'd');
    // The description, the unit and the first unit function are each 120 characters, wider than
    // any of their fields.
    Open("INSERT INTO PID VALUES (5, '" + longText + "', 1, 1, 0, '" + longText + "', '', '" + longText +
         "', '', 'X1 - 40', 'no');"
         "INSERT INTO DTC VALUES (0, 1, '" +
         std::string(300, 'c') +
         "');"
         "INSERT INTO BusType VALUES (1, '" +
         std::string(40, 'b') + "');");
    PidCatalogue pids;
    LoadPidCatalogue(db, pids);
    ASSERT_EQ(pids.size(), 1u);
    // 120 characters cut to 99 for the description, 19 for the unit and 49 for the unit function.
    EXPECT_EQ(pids[0].szDesc.size(), 99u);
    EXPECT_EQ(pids[0].szUnit.size(), 19u);
    EXPECT_EQ(pids[0].UnitFun1.size(), 49u);
    DtcCatalogue dtcs;
    LoadDtcCatalogue(db, dtcs);
    ASSERT_EQ(dtcs.size(), 1u);
    // The 300-character trouble-code text keeps 257 characters, and the 40-character bus name
    // keeps 31.
    EXPECT_EQ(dtcs[0].szDesc.size(), 257u);
    BusTypeList busTypes;
    LoadBusTypes(db, busTypes);
    ASSERT_EQ(busTypes.size(), 1u);
    EXPECT_EQ(busTypes[0].BusName.size(), 31u);
}

TEST_F(CatalogueLoadingTest, TroubleCodesAndBusTypesInTheirOrder) {
    Open(R"SQL(
INSERT INTO DTC VALUES (2, 4352, 'P1100 maker two');
INSERT INTO DTC VALUES (0, 256, 'P0100 generic');
INSERT INTO DTC VALUES (2, 256, 'P0100 maker two');
INSERT INTO DTC VALUES (0, 70000, 'wrapped');
INSERT INTO BusType VALUES (3, 'Ford');
INSERT INTO BusType VALUES (1, 'Audi');
)SQL");
    DtcCatalogue dtcs;
    // Codes come back ordered by bus type and then by code: bus 0 with 256, then the wrapped code;
    // bus 2 with 256, then 4352.
    LoadDtcCatalogue(db, dtcs);
    ASSERT_EQ(dtcs.size(), 4u);
    EXPECT_EQ(dtcs[0].szDesc, "P0100 generic");
    EXPECT_EQ(dtcs[1].CodeVale, 70000 % 65536);  // kept in 16 bits
    EXPECT_EQ(dtcs[2].szDesc, "P0100 maker two");
    EXPECT_EQ(dtcs[3].BusType, 2);
    EXPECT_EQ(dtcs[3].CodeVale, 0x1100);
    BusTypeList busTypes;
    LoadBusTypes(db, busTypes);
    ASSERT_EQ(busTypes.size(), 2u);
    EXPECT_EQ(busTypes[0].BusName, "Audi");
    // Bus types come back in ID order, so Audi (1) comes before Ford (3).
    EXPECT_EQ(busTypes[1].ID, 3);
}

TEST_F(CatalogueLoadingTest, MissingTableIsReportedAndLeavesTheListEmpty) {
    // The schema is left out and only an empty BusType table exists, so the PID table is missing.
    Open("CREATE TABLE BusType (ID INTEGER, BusName TEXT);", false);
    PidCatalogue pids = {PidInfo{}};
    LoadPidCatalogue(db, pids);
    EXPECT_TRUE(pids.empty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
    BusTypeList busTypes;
    // The empty BusType table is not an error: the list stays empty and no message is added.
    LoadBusTypes(db, busTypes);  // the other loads go on
    EXPECT_TRUE(busTypes.empty());
    EXPECT_EQ(reporter.messages.size(), 1u);
}

TEST(CatalogueLoadingTrips, UserListsComeBackSortedByName) {
    TempDir dir;
    RecordingReporter reporter;
    CTripDatabase db(reporter);
    ASSERT_TRUE(db.OpenTripDatabase(dir.File("trip.db")));
    int key = 0;
    // Upper-case "B" sorts before both lower-case names in byte order, so the inserted order
    // differs from the sorted order.
    for (const char* name : {"b", "a", "B"}) {
        ++key;  // one record per key
        ASSERT_EQ(db.ExecuteStatement("INSERT INTO Driver (DriverID, Name) VALUES (?, ?)", {Int(key), TextAsIs(name)}),
                  1);
        ASSERT_EQ(db.ExecuteStatement("INSERT INTO Vehicle (ID, VIN, Name, BusType) VALUES (?, NULL, ?, 4)",
                                      {Int(key), TextAsIs(name)}),
                  1);
        ASSERT_EQ(db.ExecuteStatement("INSERT INTO Device (DeviceNo, Name) VALUES (?, ?)", {Int(key), TextAsIs(name)}),
                  1);
    }
    DriverList drivers;
    ASSERT_TRUE(LoadDrivers(db, drivers));
    VehicleList vehicles;
    ASSERT_TRUE(LoadVehicles(db, vehicles));
    DeviceList devices;
    ASSERT_TRUE(LoadDevices(db, devices));
    ASSERT_EQ(drivers.size(), 3u);
    ASSERT_EQ(vehicles.size(), 3u);
    ASSERT_EQ(devices.size(), 3u);
    const std::vector<std::string> expected = {"B", "a", "b"};  // the database's byte order
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(drivers[i].Name, expected[i]);
        EXPECT_EQ(vehicles[i].Name, expected[i]);
        EXPECT_EQ(devices[i].Name, expected[i]);
    }
    // A NULL VIN reads back as empty text.
    EXPECT_EQ(vehicles[0].BusType, 4);
    EXPECT_EQ(vehicles[0].VIN, "");
    // "B" was the third name inserted, so its key was 3; the device number comes back as the text
    // "3".
    EXPECT_EQ(devices[0].DeviceNo, "3");
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace odrik::test
