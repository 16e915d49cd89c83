/*
 * Tests the fuel-entry page, fuel-economy figures and the activity log. The fixture starts a test
 * program with two vehicles and makes a FuelEntryModel for kDay. Form fills a form taken from the
 * page, and AcceptEntry only adds a table row. Save writes unsaved rows and carries out pending
 * deletions, and Stored reads back every stored entry to show what reached the database.
 * ComputeFuelEconomy and FuelEconomyText are checked both directly and through the page, and the
 * activity log over rows inserted with InsertActivity or plain SQL.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/app/IniFile.h"
#include "core/database/ActivityRecording.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"
#include "core/session/ProgramContext.h"
#include "support/TestProgram.h"
#include "viewmodels/pages/ActivityLogModel.h"
#include "viewmodels/pages/FuelEntryModel.h"

namespace odrik::vm {
namespace {

// The date is a yyyymmdd number, shown as "2024-06-12".
constexpr int32_t kDay = 20240612;

class FuelAndActivityTest : public ::testing::Test {
protected:
    FuelAndActivityTest() {
        home.Start();
        program.vehicles() = {{1, "", "Van", 0}, {2, "", "Pickup", 0}};
    }

    FuelEntryForm Form(const std::string& vehicle, const std::string& amount, const std::string& bill,
                       int32_t dateF = kDay) {
        // Starting from NewEntryForm keeps the page's current units. Only the date, vehicle,
        // amount and bill are set.
        FuelEntryForm form = page->NewEntryForm();
        form.dateF = dateF;
        form.vehicle.text = vehicle;
        form.amount = amount;
        form.bill = bill;
        return form;
    }

    std::vector<FuelEntryRecord> Stored() {
        std::vector<FuelEntryRecord> entries;
        // An empty vehicle and the range 0 to 99991231 ask for every entry the tests store.
        EXPECT_TRUE(QueryFuelEntries(program.database(), entries, "", 0, 99991231));
        return entries;
    }

    test::TestProgram home;
    ProgramContext& program = home.context;
    test::RecordingReporter& reporter = home.reporter;
    // Members are initialised before the constructor body runs, so this page exists before
    // home.Start() and before the vehicle list is set.
    std::unique_ptr<FuelEntryModel> page = std::make_unique<FuelEntryModel>(program, OneDay(kDay));
};

TEST_F(FuelAndActivityTest, NewEntriesShowTheirUnitsAndAreStoredOnlyBySave) {
    EXPECT_EQ(page->table().columns[FuelEntryModel::kAmountColumn].heading, "Amount");
    EXPECT_EQ(page->table().columns[FuelEntryModel::kIdColumn].width, 0);
    ASSERT_TRUE(page->AcceptEntry(Form("Van", "71.4", "60.14")));  // what a float keeps reads as typed
    // The bill is shown with the bill unit from the form, "$".
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kBillColumn], "60.14 $");
    ASSERT_TRUE(page->Save());
    ASSERT_TRUE(page->Search());
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kAmountColumn], "71.4 Liter");
    // Delete removes the row at position 0, and the following Save removes the stored entry.
    page->Delete({0});
    ASSERT_TRUE(page->Save());
    EXPECT_FALSE(page->AcceptEntry(Form("Van", "12,5", "40.25")));  // no number: the dialog stays
    // An empty bill is refused as well, and neither refusal adds a row.
    EXPECT_FALSE(page->AcceptEntry(Form("Van", "12.5", "")));
    EXPECT_TRUE(page->table().rows.empty());
    ASSERT_TRUE(page->AcceptEntry(Form("Van", "12.5", "40.25")));
    // The row has no ID until it is saved.
    EXPECT_EQ(page->table().rows[0], (std::vector<std::string>{"", "2024-06-12", "Van", "12.5 Liter", "40.25 $", ""}));
    // AcceptEntry writes nothing. Only Save stores.
    EXPECT_TRUE(Stored().empty());

    // The spaces around " 3 " are accepted, and the row shows "3 Gallon".
    FuelEntryForm gallons = Form("All", " 3 ", "9", 20240613);
    gallons.amountUnit = "Gallon";
    ASSERT_TRUE(page->AcceptEntry(gallons));
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kAmountColumn], "12.5 Liter");  // shown rows keep their text
    EXPECT_EQ(page->table().rows[1][FuelEntryModel::kAmountColumn], "3 Gallon");
    // Accepting a form with a new unit writes both units to the FuelEntry section of the config
    // file.
    EXPECT_EQ(IniFile(program.settings().configPath).ReadText("FuelEntry", "Amount", ""), "Gallon");
    EXPECT_EQ(IniFile(program.settings().configPath).ReadText("FuelEntry", "Bill", ""), "$");

    ASSERT_TRUE(page->Save());
    const std::vector<FuelEntryRecord> entries = Stored();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].DateF, kDay);
    EXPECT_FLOAT_EQ(entries[0].Amount, 12.5f);
    EXPECT_FLOAT_EQ(entries[0].Bill, 40.25f);
    EXPECT_EQ(entries[1].Vehicle, "All");
    // After Save, the ID column holds the ID the database gave the entry.
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kIdColumn], std::to_string(entries[0].ID));
    ASSERT_TRUE(page->Save());  // saved rows are not written twice
    EXPECT_EQ(Stored().size(), 2u);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(FuelAndActivityTest, PendingDeletionsSurviveSearchAndNewRowsDoNot) {
    ASSERT_TRUE(page->AcceptEntry(Form("Van", "10", "20")));
    ASSERT_TRUE(page->AcceptEntry(Form("Pickup", "30", "60")));
    ASSERT_TRUE(page->Save());
    ASSERT_TRUE(page->AcceptEntry(Form("Van", "1", "2")));
    page->Delete({0, 2});  // one stored entry, one never saved
    // Only the stored entry waits for deletion. The row that was never saved is simply dropped.
    EXPECT_EQ(page->pendingDeletions().size(), 1u);
    ASSERT_EQ(page->table().rows.size(), 1u);
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kVehicleColumn], "Pickup");

    ASSERT_TRUE(page->Search());  // the deleted entry shows again, but stays doomed
    EXPECT_EQ(page->table().rows.size(), 2u);
    EXPECT_EQ(page->pendingDeletions().size(), 1u);
    // Save carries out the deletion and empties the pending list.
    ASSERT_TRUE(page->Save());
    EXPECT_TRUE(page->pendingDeletions().empty());
    const std::vector<FuelEntryRecord> entries = Stored();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Vehicle, "Pickup");
}

TEST_F(FuelAndActivityTest, AFailedSaveLeavesIdZeroAndIsSavedAgainNextTime) {
    ASSERT_TRUE(page->AcceptEntry(Form("Van", "10", "20")));
    CTripDatabase& db = program.database();
    // The trigger makes every insert into FuelEntry fail. ExecuteStatement returns 1 here on
    // success, as it does for the DROP below.
    ASSERT_EQ(
        db.ExecuteStatement("CREATE TRIGGER refuse BEFORE INSERT ON FuelEntry BEGIN SELECT RAISE(ABORT, 'full'); END"),
        1);
    EXPECT_FALSE(page->Save());
    // The failure is reported once, and Save returns false.
    EXPECT_EQ(reporter.messages.size(), 1u);
    // The row keeps ID 0, which marks it as unsaved, so the next Save writes it.
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kIdColumn], "0");
    EXPECT_TRUE(Stored().empty());
    ASSERT_EQ(db.ExecuteStatement("DROP TRIGGER refuse"), 1);
    ASSERT_TRUE(page->Save());
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(page->table().rows[0][FuelEntryModel::kIdColumn], std::to_string(Stored()[0].ID));
}

TEST_F(FuelAndActivityTest, FuelEconomyWeighsFillUpsAgainstTheTripsOfTheRange) {
    auto trip = [](float km, float fuel) {
        TripRecord t;
        t.Distance = km;
        t.Fuel = fuel;
        t.FuelMPG = fuel > 0 ? 235.215f / fuel : 0.0f;
        return t;
    };
    // Together the fill-ups hold 50 of fuel and 150 of bill.
    const std::vector<FuelEntryRecord> fillUps = {{.Bill = 60.0f, .Amount = 40.0f}, {.Bill = 90.0f, .Amount = 10.0f}};
    struct Case {
        const char* name;
        std::vector<FuelEntryRecord> fillUps;
        std::vector<TripRecord> trips;
        bool measured;
        double amountPer100;
        double billPer100;
        std::string text;
    };
    // In "both", the distance is 300 + 200 + 0 = 500 km, so 50 / 500 × 100 = 10 and 150 / 500 ×
    // 100 = 30. The trips' own figure of 7 matches the mean of the nonzero figures 6 and 8.
    // Without fill-ups, or without any distance, the result is not measured and both rates are 0.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, false, 0, 0, "No fill-ups in these dates. Trips: 0, 0km; their own figure: NA"},
        {"no fill-ups",
         {},
         {trip(100, 8)},
         false,
         0,
         0,
         "No fill-ups in these dates. Trips: 1, 100km; their own figure: 8L/100KM"},
        {"no trips", fillUps, {}, false, 0, 0, "Fill-ups: 2. No trip with a distance in these dates"},
        {"both",
         fillUps,
         {trip(300, 6), trip(200, 0), trip(0, 8)},
         true,
         10.0,
         30.0,
         "Fuel economy: 10.00 Liter/100 km, 30.00 $/100 km (2 fill-ups, 3 trips, 500km); trips' own figure: 7L/100KM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FuelEconomy economy = ComputeFuelEconomy(c.fillUps, c.trips);
        EXPECT_EQ(economy.measured(), c.measured);
        EXPECT_DOUBLE_EQ(economy.AmountPer100Km(), c.amountPer100);
        EXPECT_DOUBLE_EQ(economy.BillPer100Km(), c.billPer100);
        EXPECT_EQ(FuelEconomyText(economy, "Liter", "$", 1), c.text);
    }
    // Imperial: the rates are per 100 miles, as the distance is in miles.
    EXPECT_EQ(FuelEconomyText(ComputeFuelEconomy(fillUps, {trip(300, 0), trip(200, 0)}), "gal", "$", 0),
              "Fuel economy: 16.09 gal/100 mi, 48.28 $/100 mi (2 fill-ups, 2 trips, 310.685miles); trips' own figure: "
              "NA");
}

TEST_F(FuelAndActivityTest, ThePageMeasuresTheChosenVehicle) {
    for (const char* vehicle : {"Van", "Pickup"}) {
        TripRecord trip;
        trip.DateF = trip.DateE = kDay;
        // The first letters of the names give the two trips different start times.
        trip.TimeF = static_cast<unsigned char>(vehicle[0]);
        trip.Vehicle = vehicle;
        trip.Distance = 250.0f;
        ASSERT_TRUE(StoreTrip(program.database(), trip));
        ASSERT_TRUE(page->AcceptEntry(Form(vehicle, "20", "30")));
    }
    ASSERT_TRUE(page->Save());
    page->filters().vehicle.text = "Van";
    ASSERT_TRUE(page->Search());
    EXPECT_EQ(page->economy().trips, 1);
    // One Van trip of 250 km against a fill-up of 20 gives 20 / 250 × 100 = 8.
    EXPECT_DOUBLE_EQ(page->economy().AmountPer100Km(), 8.0);
    // "All" counts the fill-ups and trips of both vehicles.
    page->filters().vehicle.text = "All";
    ASSERT_TRUE(page->Search());
    EXPECT_EQ(page->economy().fillUps, 2);
    EXPECT_EQ(page->economy().trips, 2);
}

TEST_F(FuelAndActivityTest, ActivityRowsNameTheirEventsAndFollowTheDeviceFilter) {
    CTripDatabase& db = program.database();
    ActivityLogModel empty(program, OneDay(kDay));
    // A page made before any activity is stored shows no rows.
    EXPECT_TRUE(empty.table().rows.empty());
    ASSERT_EQ(InsertActivity(db, ActivityEvent::kDataDownloaded, "SN1", kDay, 3661), 1);
    ASSERT_EQ(InsertActivity(db, ActivityEvent::kMemoryCleared, "SN2", kDay, 7200), 1);
    // Event code 9 is written directly, since it has no ActivityEvent value.
    ASSERT_EQ(
        db.ExecuteStatement("INSERT INTO ActivityLog (ID, DateF, TimeF, iActive, Device) VALUES (9, ?, 0, 9, 'SN1')",
                            {Int(kDay)}),
        1);
    // The next day's event lies outside OneDay(kDay), which leaves three rows.
    ASSERT_EQ(InsertActivity(db, ActivityEvent::kClockAltered, "SN1", kDay + 1, 0), 1);
    ActivityLogModel page(program, OneDay(kDay));
    // The rows come in the order the database gives them.
    std::map<std::string, std::vector<std::string>> byId;
    // Rows are keyed by their ID column because the database sets their order.
    for (const auto& row : page.table().rows) byId[row[0]] = row;
    ASSERT_EQ(byId.size(), 3u);
    // 3661 seconds is shown as 01:01:01.
    EXPECT_EQ(byId["1"], (std::vector<std::string>{"1", "2024-06-12 01:01:01", "Data downloaded", "SN1"}));
    EXPECT_EQ(byId["2"][2], "Cleared memory");
    EXPECT_EQ(byId["9"][2], "");  // an unknown event has no name
    page.filters().device.text = "SN2";
    // The device filter takes effect only on Search, and "SN2" keeps just the row with ID 2.
    ASSERT_TRUE(page.Search());
    ASSERT_EQ(page.table().rows.size(), 1u);
    EXPECT_EQ(page.table().rows[0][0], "2");
    EXPECT_EQ(page.table().columns[0].width, 0);
    EXPECT_TRUE(reporter.messages.empty());

    const std::vector<std::pair<int32_t, std::string>> names = {{1, "connected to vehicle"},
                                                                {2, "connected to pc"},
                                                                {3, "Data downloaded"},
                                                                {4, "disconnected from vehicle"},
                                                                {5, "date or time altered"},
                                                                {6, "Cleared memory"},
                                                                {7, "update"},
                                                                {0, ""},
                                                                {8, ""},
                                                                {-1, ""}};
    // Codes 1 to 7 have names, and 0, 8 and -1 give an empty name.
    for (const auto& [code, name] : names) EXPECT_EQ(ActivityEventName(code), name) << code;
}

}  // namespace
}  // namespace odrik::vm
