#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/database/ReportQueries.h"
#include "viewmodels/TableColumn.h"
#include "viewmodels/views/CustomPidModel.h"
#include "viewmodels/views/DetailFixture.h"
#include "viewmodels/views/TripReportModel.h"

namespace odrik::vm {
namespace {

using Row = std::vector<std::string>;

// Vehicle speed, engine speed, the layout PID `layout` (none when 0), the oxygen sensor, coolant.
std::vector<uint8_t> Pids(uint8_t layout) {
    std::vector<uint8_t> pids = {0x0D, 0x0C};
    if (layout != 0) pids.push_back(layout);
    pids.insert(pids.end(), {0x14, 0x05});
    return pids;
}

// A sample of those PIDs at `speed` km/h: 800 rpm, 0.5 V, 50 °C.
std::vector<uint8_t> Sample(uint8_t layout, uint8_t speed) {
    std::vector<uint8_t> bytes = {speed, 0x0C, 0x80};
    if (layout != 0) bytes.push_back(0x01);
    bytes.insert(bytes.end(), {100, 0, 90});
    return bytes;
}

class TripReportTest : public test::DetailFixture {
protected:
    TripReportTest() { program.vehicles() = {{1, "", "Van", 5}, {2, "", "Pickup", 7}}; }

    // A trip logging the layout PID `layout` with one sample per speed.
    TripRecord& Add(uint8_t layout, const std::vector<uint8_t>& speeds) {
        std::vector<std::vector<uint8_t>> payloads;
        for (uint8_t speed : speeds) payloads.push_back(Sample(layout, speed));
        trips.push_back(Store(Pids(layout), payloads));
        return trips.back();
    }

    std::vector<std::string> StoredIds() {
        std::vector<TripRecord> stored;
        EXPECT_TRUE(QueryTrips(program.database(), stored, "", "", "", 0, 99991231));
        std::vector<std::string> ids;
        for (const TripRecord& trip : stored) ids.push_back(std::to_string(trip.ID));
        return ids;
    }

    void DropTable(const char* table) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(program.home().TripDatabasePath().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, (std::string("DROP TABLE ") + table).c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::vector<TripRecord> trips;
    TripReportModel report{program};
};

TEST_F(TripReportTest, OpensOnTheChosenTripWithItsHeaderAndFirstFrame) {
    Add(0x13, {30, 31, 32});
    TripRecord& second = Add(0x13, {60});
    second.Vehicle = "";
    report.Open(trips, 1);
    const TripReportModel::Header& header = report.header();
    EXPECT_EQ(header.trip.entries, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(header.trip.text, "2");
    EXPECT_EQ(header.tripCount, "2");
    EXPECT_EQ(header.vin, "VIN0000000000001");
    EXPECT_EQ(header.vehicle.entries, (std::vector<std::string>{" ", "Van", "Pickup"}));
    EXPECT_EQ(header.vehicle.text, " ");  // no vehicle: the blank entry
    EXPECT_EQ(header.driver.text, "Ann");
    EXPECT_EQ(header.start, "2024-06-12 01:01:00");
    EXPECT_EQ(header.end, "2024-06-12 01:11:00");
    EXPECT_EQ(header.distance, "10 km");
    EXPECT_EQ(header.avgSpeed, "40 km/h");
    EXPECT_EQ(header.maxSpeed, "100 km/h");
    EXPECT_EQ(header.framePosition, "1/1");
    EXPECT_EQ(report.troubleLines(), std::vector<std::string>{"No error"});
    EXPECT_EQ(report.table().rows, (std::vector<Row>{{"1", "0d", "Vehicle speed", "60.000000", "km/h"},
                                                     {"2", "0c", "Engine RPM", "800.000000", "rpm"},
                                                     {"3", "14", "Bank 1 Sensor 1", "0.500000", "V"},
                                                     {"4", "05", "Engine coolant temperature", "50.000000", "°C"}}));
    // The samples stay in the shared record, for the plot view and the next visit.
    EXPECT_EQ(trips[1].samples.size(), 1u);
    EXPECT_TRUE(trips[0].samples.empty());

    // A position outside the list opens the first trip; the other unit system converts.
    program.settings().Metric = 0;
    report.Open(trips, 7);
    EXPECT_EQ(report.header().trip.text, "1");
    EXPECT_EQ(report.header().framePosition, "1/3");
    EXPECT_EQ(report.header().distance, "6.2137 miles");
    EXPECT_EQ(Column(report.table(), 3)[3], "122.000000");
    EXPECT_EQ(Column(report.table(), 4)[3], "°F");
}

TEST_F(TripReportTest, TheLayoutPidsNameTheOxygenSensorAndGetNoRow) {
    struct Case {
        uint8_t layout;
        std::string sensorName;
    };
    const Case cases[] = {
        {0x13, "Bank 1 Sensor 1"}, {0x1D, "Bank 1 Sensor 1 (4 banks)"}, {0, "Bank 1 Sensor 1 (4 banks)"}};
    for (const Case& c : cases) Add(c.layout, {30});
    report.Open(trips, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        report.ShowTrip(i);
        EXPECT_EQ(Column(report.table(), 1), (std::vector<std::string>{"0d", "0c", "14", "05"})) << i;
        EXPECT_EQ(report.table().rows[2][2], cases[i].sensorName) << i;
    }
}

TEST_F(TripReportTest, TheFrameIsKeptAcrossTripsAndKeptWithinTheSamples) {
    Add(0x13, {10, 11, 12, 13, 14, 15});
    Add(0x13, {20, 21, 22});
    Add(0x13, {});
    report.Open(trips, 0);
    EXPECT_EQ(report.lastFrame(), 5);
    report.SetFrame(4);
    EXPECT_EQ(report.header().framePosition, "5/6");
    EXPECT_EQ(report.table().rows[0][3], "14.000000");

    // On a shorter trip the frame is that trip's last sample, shown at once.
    report.ShowTrip(1);
    EXPECT_EQ(report.frame(), 2);
    EXPECT_EQ(report.header().framePosition, "3/3");
    EXPECT_EQ(report.table().rows[0][3], "22.000000");

    // A trip without samples: an empty table and slider, "0/0".
    report.ShowTrip(2);
    EXPECT_EQ(report.lastFrame(), -1);
    EXPECT_EQ(report.header().framePosition, "0/0");
    EXPECT_TRUE(report.table().rows.empty());

    report.ShowTrip(0);
    EXPECT_EQ(report.header().framePosition, "3/6");
    report.SetFrame(99);  // the slider's position, kept within the samples
    EXPECT_EQ(report.header().framePosition, "6/6");
    report.player().First();
    EXPECT_EQ(report.header().framePosition, "1/6");
    report.player().Last();
    EXPECT_EQ(report.frame(), 5);
    report.ShowTrip(3);  // no such trip: nothing changes
    EXPECT_EQ(report.header().trip.text, "1");
}

TEST_F(TripReportTest, TextsThatCannotBeReadEmptyTheTable) {
    Add(0x13, {30});
    trips.push_back(Store({0x0D}, {{30}}));
    trips.back().DataFlowList = "0D 0G ";
    trips.push_back(Store({0x0D}, {{30}}));
    report.Open(trips, 0);
    EXPECT_FALSE(report.table().rows.empty());
    report.ShowTrip(1);
    EXPECT_TRUE(report.table().rows.empty());
    EXPECT_EQ(report.header().vin, "VIN0000000000001");  // the header is still the trip's

    report.ShowTrip(2);
    ASSERT_EQ(report.table().rows.size(), 1u);
    trips[2].samples = {{0, 0.0f, "1"}};  // a sample text that is no hex text
    report.ShowFrame();
    EXPECT_TRUE(report.table().rows.empty());
}

TEST_F(TripReportTest, AnUnknownPidEndsTheFrameWhateverTheFilter) {
    trips.push_back(Store({0x0D, 0x99, 0x05}, {{30, 1, 90}}));
    report.Open(trips, 0);
    report.SetFilter({0x05});
    EXPECT_EQ(report.table().rows, (std::vector<Row>{{"1", "99", "", "can't find", ""}}));
    report.SetFilter({});
    EXPECT_EQ(Column(report.table(), 1), (std::vector<std::string>{"0d", "99"}));
}

TEST_F(TripReportTest, TheFilterListsItsPidsAndLeavesTheSensorLayoutInForce) {
    Add(0x13, {30});
    Add(0x13, {40});
    report.Open(trips, 0);
    report.SetFilter({0x05, 0x14});
    EXPECT_EQ(report.table().rows, (std::vector<Row>{{"1", "14", "Bank 1 Sensor 1", "0.500000", "V"},
                                                     {"2", "05", "Engine coolant temperature", "50.000000", "°C"}}));
    report.ShowTrip(1);  // the filter survives a change of trip
    EXPECT_EQ(Column(report.table(), 1), (std::vector<std::string>{"14", "05"}));
    EXPECT_EQ(report.pidList(), Pids(0x13));
}

TEST_F(TripReportTest, ThePlayerStopsOnTheLastFrameStillLookingAsPlaying) {
    Add(0x13, {10, 11, 12});
    report.Open(trips, 0);
    EXPECT_EQ(report.player().steps().text, "200ms");
    EXPECT_EQ(report.player().steps().entries.size(), 10u);
    EXPECT_EQ(report.player().steps().entries.back(), "1000ms");
    report.player().ChooseStep(4);
    EXPECT_EQ(report.player().IntervalMs(), 500);

    report.player().TogglePlay();
    EXPECT_TRUE(report.player().playing() && report.player().timerRunning());
    report.player().Tick();
    report.player().Tick();
    EXPECT_EQ(report.header().framePosition, "3/3");
    EXPECT_TRUE(report.player().timerRunning());
    report.player().Tick();  // past the end: stays on the last frame, the timer stops
    EXPECT_EQ(report.frame(), 2);
    EXPECT_EQ(report.table().rows[0][3], "12.000000");
    EXPECT_FALSE(report.player().timerRunning());
    EXPECT_TRUE(report.player().playing());
    report.player().TogglePlay();  // the next click only stops
    EXPECT_FALSE(report.player().playing() || report.player().timerRunning());
    EXPECT_EQ(report.frame(), 2);
}

TEST_F(TripReportTest, SaveKeepsTheBusTypeOfAnUnchangedVehicle) {
    struct Case {
        std::string vehicle;
        int32_t busType;
    };
    // The trip was stored under maker 3 while the van is maker 5 now.
    const Case cases[] = {{"Van", 3}, {"Pickup", 7}, {"Lorry", 0}, {" ", 0}};
    for (const Case& c : cases) {
        trips.clear();
        Add(0x13, {30});
        report.Open(trips, 0);
        report.SetVehicleText(c.vehicle);
        report.SetDriverText("Bo");
        ASSERT_TRUE(report.SaveIdentity()) << c.vehicle;
        const std::string stored = c.vehicle == " " ? "" : c.vehicle;
        EXPECT_EQ(trips[0].Vehicle, stored);
        EXPECT_EQ(trips[0].Driver, "Bo");
        EXPECT_EQ(trips[0].BusType, c.busType) << c.vehicle;
        TripRecord read;
        ASSERT_TRUE(QueryTrip(program.database(), trips[0].ID, read));
        EXPECT_EQ(read.Vehicle, stored);
        EXPECT_EQ(read.BusType, c.busType) << c.vehicle;
    }

    // A refused statement leaves the record as the database has it.
    DropTable("TripLog");
    report.SetVehicleText("Pickup");
    EXPECT_FALSE(report.SaveIdentity());
    EXPECT_EQ(trips[0].Vehicle, "");
    EXPECT_EQ(home.reporter.messages.size(), 1u);
}

TEST_F(TripReportTest, DeleteRemovesTheTripAndShowsTheOneInItsPlace) {
    Add(0x13, {10});
    Add(0x13, {20});
    Add(0x13, {30});
    const std::vector<std::string> ids = StoredIds();
    report.Open(trips, 1);
    // Asked first, as the Trip Log asks: No keeps the trip, so a second Enter on Delete takes nothing.
    home.reporter.confirmAnswer = false;
    EXPECT_FALSE(report.DeleteTrip());
    EXPECT_EQ(StoredIds(), ids);
    EXPECT_EQ(home.reporter.questions,
              std::vector<std::string>{
                  "Delete this trip with its samples, trouble codes and freeze frames? This can not be undone."});
    home.reporter.confirmAnswer = true;
    ASSERT_TRUE(report.DeleteTrip());
    EXPECT_EQ(StoredIds(), (std::vector<std::string>{ids[0], ids[2]}));
    EXPECT_EQ(trips.size(), 2u);
    EXPECT_EQ(report.header().trip.text, "2");
    EXPECT_EQ(report.header().tripCount, "2");
    EXPECT_EQ(report.table().rows[0][3], "30.000000");

    ASSERT_TRUE(report.DeleteTrip());  // the last one: the new last is shown
    EXPECT_EQ(report.header().trip.text, "1");
    EXPECT_EQ(report.table().rows[0][3], "10.000000");

    ASSERT_TRUE(report.DeleteTrip());  // the only one: nothing left to show
    EXPECT_TRUE(trips.empty() && StoredIds().empty());
    EXPECT_FALSE(report.tripIndex());
    EXPECT_TRUE(report.table().rows.empty());
    EXPECT_EQ(report.header().tripCount, "0");
    EXPECT_FALSE(report.DeleteTrip());
    EXPECT_FALSE(report.SaveIdentity());

    // A refused delete keeps the trip in the list.
    Add(0x13, {10});
    report.Open(trips, 0);
    DropTable("TripLog");
    EXPECT_FALSE(report.DeleteTrip());
    EXPECT_EQ(trips.size(), 1u);
    EXPECT_EQ(report.tripIndex(), std::optional<size_t>(0));
}

TEST_F(TripReportTest, CustomPidRowsFilterRoundTripAndNoneMeaningAll) {
    // 0x99 is not in the catalogue: no row. Rows come in catalogue order, not logging order.
    const std::vector<uint8_t> pidList = {0x14, 0x99, 0x0D, 0x05};
    CustomPidModel dialog(program.pids(), 0, pidList, {0x0D});
    EXPECT_EQ(dialog.table().rows, (std::vector<Row>{{"1", "05", "°F", "Engine coolant temperature"},
                                                     {"2", "0d", "mph", "Vehicle speed"},
                                                     {"3", "14", "V", "Bank 1 Sensor 1|Bank 1 Sensor 1 (4 banks)"}}));
    EXPECT_EQ(dialog.table().checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dialog.Result(), std::vector<uint8_t>{0x0D});

    // A filter given back unchanged comes out in catalogue order.
    CustomPidModel again(program.pids(), 1, pidList, {0x14, 0x05});
    EXPECT_EQ(again.table().rows[0][CustomPidModel::kUnitColumn], "°C");
    EXPECT_EQ(again.Result(), (std::vector<uint8_t>{0x05, 0x14}));
    again.SelectAll();
    EXPECT_EQ(again.Result(), (std::vector<uint8_t>{0x05, 0x0D, 0x14}));
    again.DeselectAll();
    again.SetChecked(1, true);
    EXPECT_EQ(again.Result(), std::vector<uint8_t>{0x0D});
    again.DeselectAll();
    EXPECT_TRUE(again.Result().empty());

    // An empty filter lists every PID of the frame.
    trips.push_back(Store({0x0D, 0x05}, {{30, 90}}));
    report.Open(trips, 0);
    report.SetFilter({0x0D});
    EXPECT_EQ(report.table().rows.size(), 1u);
    report.SetFilter(again.Result());
    EXPECT_EQ(report.table().rows.size(), 2u);
}

}  // namespace
}  // namespace odrik::vm
