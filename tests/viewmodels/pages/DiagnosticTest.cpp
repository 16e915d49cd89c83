/*
 * Tests the diagnostic page and its detail dialog over trips stored with trouble-code frames and
 * freeze frames. The page reads nothing until SetOnScreen(true). A DiagnosticDetailModel is then
 * built from page.detailTrips() and a position, and it turns the current trip's lists into
 * trouble, freeze-frame and readiness tables. Settings changes show after SetCurrent. The dialog's
 * deletions clear the stored lists, and the page's counts change only after its own Search.
 */
#include <gtest/gtest.h>

#include "core/database/ReportQueries.h"
#include "viewmodels/TableColumn.h"
#include "viewmodels/pages/DiagnosticDetailModel.h"
#include "viewmodels/pages/DiagnosticModel.h"
#include "viewmodels/views/DetailFixture.h"

namespace odrik::vm {
namespace {

using test::kDay;

// The detail views' program with its small catalogue, and trips stored with trouble codes and
// freeze frames.
class DiagnosticTest : public test::DetailFixture {
protected:
    // Every trip lands on kDay and lasts 600 seconds, and it is kept in stored after StoreTrip.
    // The returned reference points into stored, so a later Store can invalidate it.
    TripRecord& Store(const std::vector<DtcFrameRecord>& dtcs, const std::vector<FreezeFrameRecord>& frames = {}) {
        TripRecord trip;
        trip.DateF = trip.DateE = kDay;
        // Adding the count of trips already stored gives each trip its own start time: the first
        // starts at 3600 s (01:00:00), the second at 3601 s.
        trip.TimeF = 3600 + static_cast<int32_t>(stored.size());
        trip.TimeE = trip.TimeF + 600;
        trip.Vehicle = "Van";
        trip.Driver = "Ann";
        // Each character is the status digit of one of the twelve readiness rows, and the first is
        // the lamp's. The readiness test reads this text back as OFF, complete, not complete,
        // unknow status, not support, and so on.
        trip.im = "012301230123";
        trip.dtcFrames = dtcs;
        trip.freezeFrames = frames;
        EXPECT_TRUE(StoreTrip(program.database(), trip));
        stored.push_back(trip);
        return stored.back();
    }

    odrik::test::RecordingReporter& reporter = home.reporter;
    std::vector<TripRecord> stored;
};

TEST_F(DiagnosticTest, PageCountsCodesOfTheFirstFrameAndFreezeFramesAfterItsFirstDisplay) {
    // The first frame's stored text holds two codes, 0143 and 0200, so the DTC count column reads
    // "2" although the second frame adds a pending code. The one freeze frame gives a count of
    // "1".
    Store({{kDay, 10, "01 43 02 00 ", ""}, {kDay, 20, "01 43 ", "02 00 "}}, {{kDay, 30, "05 ", "50 "}});
    Store({});
    DiagnosticModel page(program, OneDay(kDay));
    EXPECT_TRUE(page.table().rows.empty());  // nothing is read before the page is shown
    ASSERT_TRUE(page.SetOnScreen(true));
    ASSERT_EQ(page.table().rows.size(), 2u);
    EXPECT_EQ(page.table().rows[0], (std::vector<std::string>{"", "1", "2024-06-12 01:00:00", "2024-06-12 01:10:00",
                                                              "Van", "2", "1", "", "Ann"}));
    // The second trip has no frames, and its count reads "0" rather than staying empty.
    EXPECT_EQ(page.table().rows[1][DiagnosticModel::kDtcCountColumn], "0");
    EXPECT_EQ(page.table().columns.size(), 9u);
    EXPECT_EQ(page.table().columns[DiagnosticModel::kFreezeCountColumn].heading, "No of Freeze Frame");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DiagnosticTest, TroubleRowsFollowTheFramesWithErrorRowsAndOddCounts) {
    Store({{kDay, 10, "01 43 02 00 ", ""},
           {kDay, 20, "", "02 00 "},
           {kDay, 30, "0Z 43 ", "01 43 02 "},  // unreadable stored text; an odd number of pending bytes
           {kDay, 40, "99 99 ", ""}});         // a code the catalogue lacks
    DiagnosticModel page(program, OneDay(kDay));
    ASSERT_TRUE(page.SetOnScreen(true));
    DiagnosticDetailModel detail(program, page.detailTrips(), 0);
    const TextTable& rows = detail.trouble();
    // Five rows come from four frames. The first frame gives two stored codes and the second gives
    // one pending code. The third gives a single error row, with no code from either its
    // unreadable stored text or its odd pending bytes. The last gives an uncatalogued code, shown
    // only as its digits.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"P0143", "P0200", "P0200", "", "9999"}));
    EXPECT_EQ(Column(rows, 4), (std::vector<std::string>{"Stored", "Stored", "Pending", "error", "Stored"}));
    EXPECT_EQ(Column(rows, 6),
              (std::vector<std::string>{"P0143 O2 Sensor Circuit Low Voltage", "P0200 Injector Circuit",
                                        "P0200 Injector Circuit", "len=6,note='0Z 43 '", "can't find 9999!"}));
    // The row's time is kDay plus the frame's 10 seconds, giving 00:00:10.
    EXPECT_EQ(rows.rows[0], (std::vector<std::string>{"1", "Van", "2024-06-12 00:00:10", "P0143", "Stored", "0",
                                                      "P0143 O2 Sensor Circuit Low Voltage"}));
    EXPECT_EQ(rows.columns[6].width, 400);
    EXPECT_EQ(rows.columns[3].width, 0);
}

TEST_F(DiagnosticTest, TroubleTextsFollowTheBusTypeOfTheTripsVehicle) {
    Store({{kDay, 10, "11 43 ", ""}});
    DiagnosticModel page(program, OneDay(kDay));
    ASSERT_TRUE(page.SetOnScreen(true));
    EXPECT_EQ(DiagnosticDetailModel(program, page.detailTrips(), 0).trouble().rows.at(0)[6], "can't find 1143!");
    // The detail model is built anew after the vehicle list changes. The same code 1143 then finds
    // a text once the trip's vehicle "Van" carries a bus type of 3.
    program.vehicles() = {{1, "", "Van", 3}};
    EXPECT_EQ(DiagnosticDetailModel(program, page.detailTrips(), 0).trouble().rows.at(0)[6], "P1143 maker three text");
}

TEST_F(DiagnosticTest, FreezeFramesNameOxygenSensorsByTheLayoutInForce) {
    Store({}, {{kDay, 10, "13 14 ", "03 80 40 "},
               {kDay, 20, "1D 14 05 ", "0F 80 40 6E "},
               {kDay, 30, "14 ", "80 40 "},     // no layout PID: the part after the bar
               {kDay, 40, "05 2A ", "6E 00 "},  // a PID the catalogue lacks ends the frame
               {kDay, 50, "05 ", "6E 0 "},      // unreadable data: one error row
               {kDay, 60, "0G ", "6E "},        // unreadable PID list: nothing more is shown
               {kDay, 70, "05 ", "6E "}});
    DiagnosticModel page(program, OneDay(kDay));
    ASSERT_TRUE(page.SetOnScreen(true));
    DiagnosticDetailModel detail(program, page.detailTrips(), 0);
    const TextTable& rows = detail.freezeFrames();
    // Seven rows appear. The first frame's layout PID makes no row of its own. The second frame
    // gives two rows and the third gives one. The fourth gives a coolant row and then the
    // uncatalogued "2a" row, which ends it. The fifth gives one error row. The unreadable PID list
    // of the sixth frame hides both it and the seventh.
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"14", "14", "05", "14", "05", "2a", "error"}));
    EXPECT_EQ(Column(rows, 4),
              (std::vector<std::string>{"Bank 1 Sensor 1", "Bank 1 Sensor 1 (4 banks)", "Engine coolant temperature",
                                        "Bank 1 Sensor 1 (4 banks)", "Engine coolant temperature", "", ""}));
    EXPECT_EQ(Column(rows, 5), (std::vector<std::string>{"0.640000", "0.640000", "70.000000", "0.640000", "70.000000",
                                                         "can't find", ""}));
    EXPECT_EQ(Column(rows, 6), (std::vector<std::string>{"V", "V", "°C", "V", "°C", "", ""}));
    EXPECT_EQ(rows.rows[0][2], "2024-06-12 00:00:10");

    // SetCurrent rebuilds the tables, so the new unit setting shows without a new dialog. 70 °C
    // becomes 70 × 9 / 5 + 32 = 158 °F.
    program.settings().Metric = 0;
    detail.SetCurrent(0);
    EXPECT_EQ(detail.freezeFrames().rows[2][5], "158.000000");
    EXPECT_EQ(detail.freezeFrames().rows[2][6], "°F");
}

TEST_F(DiagnosticTest, ReadinessShowsTheStatusWordsOfEveryMonitor) {
    Store({});
    Store({});
    stored[1].im = "222222222222";
    DiagnosticModel page(program, OneDay(kDay));
    ASSERT_TRUE(page.SetOnScreen(true));
    // The dialog reads this vector, not the database. Ten characters leave the eleventh and
    // twelfth monitors without a digit.
    page.detailTrips()[1].im = "2222222222";  // a short text leaves the last monitors unknown
    DiagnosticDetailModel detail(program, page.detailTrips(), 0);
    EXPECT_EQ(Column(detail.readiness(), 4),
              (std::vector<std::string>{"OFF", "complete", "not complete", "unknow status", "not support", "complete",
                                        "not complete", "unknow status", "not support", "complete", "not complete",
                                        "unknow status"}));
    EXPECT_EQ(detail.readiness().rows[0][3], "Malfunction Indicator Lamp");
    EXPECT_EQ(detail.readiness().rows[11][3], "EGR System Monitor");
    EXPECT_EQ(detail.TripNumbers(), (std::vector<std::string>{"1", "2"}));
    detail.SetCurrent(1);
    EXPECT_EQ(detail.current(), 1u);
    // The lamp's digit '2' reads "unknown", while the same digit on a monitor reads "not
    // complete".
    EXPECT_EQ(Column(detail.readiness(), 4)[0], "unknown");
    EXPECT_EQ(Column(detail.readiness(), 4)[1], "not complete");
    EXPECT_EQ(Column(detail.readiness(), 4)[11], "unknow status");
    // A position past the last trip leaves the current trip unchanged at 1.
    detail.SetCurrent(5);
    EXPECT_EQ(detail.current(), 1u);
}

TEST_F(DiagnosticTest, DeletesEmptyTheCurrentTripsListsInTheDatabaseAndMarkTheDialogChanged) {
    const int32_t id = Store({{kDay, 10, "01 43 ", ""}}, {{kDay, 30, "05 ", "50 "}}).ID;
    DiagnosticModel page(program, OneDay(kDay));
    ASSERT_TRUE(page.SetOnScreen(true));
    DiagnosticDetailModel detail(program, page.detailTrips(), 0);
    EXPECT_FALSE(detail.changed());
    ASSERT_TRUE(detail.DeleteTroubleCodes());
    EXPECT_TRUE(detail.changed());
    EXPECT_TRUE(detail.trouble().rows.empty());
    // Deleting trouble codes leaves the trip's freeze frame in place.
    EXPECT_EQ(detail.freezeFrames().rows.size(), 1u);
    ASSERT_TRUE(detail.DeleteFreezeFrames());
    // Each list starts with one element, so finding it empty afterwards shows that the query
    // cleared the list and the database holds nothing for the trip.
    std::vector<DtcFrameRecord> dtcs{{}};
    std::vector<FreezeFrameRecord> frames{{}};
    EXPECT_TRUE(QueryDtcFrames(program.database(), dtcs, id));
    EXPECT_TRUE(QueryFreezeFrames(program.database(), frames, id));
    EXPECT_TRUE(dtcs.empty());
    EXPECT_TRUE(frames.empty());
    // The page keeps its counts until it searches again.
    page.Search();
    EXPECT_EQ(page.table().rows[0][DiagnosticModel::kDtcCountColumn], "0");
    EXPECT_EQ(page.table().rows[0][DiagnosticModel::kFreezeCountColumn], "0");
}

TEST(ReadinessStatusText, LampAndMonitorsHaveTheirOwnWords) {
    // The first argument picks the row. Row 0 is the lamp, and it gives "unknown" for both '2' and
    // '3'.
    EXPECT_EQ(ReadinessStatusText(0, '2'), "unknown");
    EXPECT_EQ(ReadinessStatusText(1, '2'), "not complete");
    EXPECT_EQ(ReadinessStatusText(0, '3'), "unknown");
}

}  // namespace
}  // namespace odrik::vm
