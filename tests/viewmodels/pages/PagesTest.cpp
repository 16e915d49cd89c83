/*
 * Tests the trip list pages, the home summary and the trip log, on a freshly started program whose
 * stored trips the fixture keeps. Pages are made directly or through MainModel for kToday. Tests
 * check their filters and tables, unit changes through Search or ShowUnits, deletion behind a
 * confirmation question, and the refill of the filter lists.
 */
#include <gtest/gtest.h>

#include "core/database/RecordMaintenance.h"
#include "core/session/ProgramContext.h"
#include "support/TestProgram.h"
#include "viewmodels/TableColumn.h"
#include "viewmodels/app/MainModel.h"

namespace odrik::vm {
namespace {

constexpr int32_t kToday = 20240612;

// A program over a fresh home folder, whose stored trips the test keeps.
class PagesTest : public ::testing::Test {
protected:
    // The program is started before any page is made from it.
    PagesTest() { program.Start(); }

    // Keeping the returned records lets tests compare the IDs the pages show.
    TripRecord& Store(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& vin) {
        stored.push_back(program.StoreTrip(dateF, timeF, vehicle, vin));
        return stored.back();
    }

    test::TestProgram program;
    test::RecordingReporter& reporter = program.reporter;
    std::vector<TripRecord> stored;
};

TEST_F(PagesTest, PagesOpenOnTodayWithEmptyFilters) {
    // The only trip is dated yesterday, so pages open on today with no rows.
    Store(kToday - 1, 100, "Van", "VIN1");
    program.context.vehicles() = {{1, "VIN1", "Van", 0}};
    MainModel main(program.context, OneDay(kToday));
    for (TripListPage* page : {static_cast<TripListPage*>(&main.home()), static_cast<TripListPage*>(&main.tripLog())}) {
        EXPECT_EQ(page->filters().from, kToday);
        EXPECT_EQ(page->filters().to, kToday);
        // The vehicle choices are "All" followed by each vehicle of the program, and the chosen
        // text starts empty.
        EXPECT_EQ(page->filters().vehicle.entries, (std::vector<std::string>{"All", "Van"}));
        EXPECT_EQ(page->filters().vehicle.text, "");
        EXPECT_TRUE(page->table().rows.empty());  // nothing was driven today
    }
    EXPECT_EQ(main.home().table().columns.size(), 14u);
    EXPECT_EQ(main.tripLog().table().columns.size(), 17u);
    EXPECT_EQ(main.tripLog().table().columns[0].heading, "  ID ");
    EXPECT_EQ(main.tripLog().table().columns[9].heading, " Hard Deceleration");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(PagesTest, HomeSummarisesByVinVehicleAndDriver) {
    Store(kToday, 100, "Van", "VIN1");
    Store(kToday, 900, "Van", "VIN1");
    Store(kToday, 500, "Pickup", "VIN2");
    HomeModel home(program.context, OneDay(kToday));
    ASSERT_EQ(home.table().rows.size(), 2u);
    // Both Van trips fold into one row covering 20 km, two trips of 10 km each. The Pickup trip
    // makes the second row.
    EXPECT_EQ(home.table().rows[0],
              (std::vector<std::string>{"0", "Van", "VIN1", "7.5L/100KM", "20km", "100km/h", "0km/h", "00:00:00", "0",
                                        "0", "0", "0", "02:04:10", "Anna"}));
    program.context.settings().Metric = 0;
    home.Search();
    // After the unit change and a Search, the readings convert: 7.5 L/100 km becomes 235.215 / 7.5
    // ≈ 31.36 MPG, 10 km becomes 6.214 miles and 100 km/h becomes 62 mph.
    EXPECT_EQ(home.table().rows[1][3], "31.36MPG");
    EXPECT_EQ(home.table().rows[1][4], "6.214miles");
    EXPECT_EQ(home.table().rows[1][5], "62mph");
}

// A change of the unit system shows at once on every page, without a new Search.
TEST_F(PagesTest, ShowUnitsRewritesEveryPagesRowsInTheNewSystem) {
    Store(kToday, 100, "Van", "VIN1");
    MainModel main(program.context, OneDay(kToday));
    // The test searches the trip log first, so both pages have a row to rewrite.
    main.tripLog().Search();
    ASSERT_EQ(main.home().table().rows.size(), 1u);
    ASSERT_EQ(main.tripLog().table().rows.size(), 1u);
    EXPECT_EQ(main.home().table().rows[0][4], "10km");
    program.context.settings().Metric = 0;
    // ShowUnits rewrites the rows already read, without querying again.
    main.ShowUnits();
    EXPECT_EQ(main.home().table().rows[0][4], "6.214miles");
    EXPECT_EQ(main.tripLog().table().rows[0][5], "6.214miles");
}

TEST_F(PagesTest, TripLogFiltersNumbersAndShadesRows) {
    Store(kToday, 900, "Van", "VIN1");
    Store(kToday, 100, "Pickup", "");
    Store(kToday, 500, "Van", "VIN1");
    TripLogModel log(program.context, OneDay(kToday));
    const TextTable& table = log.table();
    // Numbered by position in the order of the query (start time), not by ID.
    EXPECT_EQ(Column(table, TripLogModel::kTripColumn), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(table, TripLogModel::kIdColumn),
              (std::vector<std::string>{std::to_string(stored[1].ID), std::to_string(stored[2].ID),
                                        std::to_string(stored[0].ID)}));
    EXPECT_EQ(table.rows[0][TripLogModel::kStartColumn], "2024-06-12 00:01:40");
    EXPECT_EQ(table.rows[0][TripLogModel::kVinColumn], "");
    // Only the first row is muted, the Pickup trip that has no VIN.
    EXPECT_EQ(table.shades, (std::vector<RowShade>{RowShade::Muted, RowShade::Plain, RowShade::Plain}));
    EXPECT_EQ(table.rows[1][TripLogModel::kDriverColumn], "Anna");

    struct Case {
        std::string vehicle;
        size_t rows;
    };
    // "All" and an empty text both show every trip. Matching is case-sensitive, so "van" finds
    // nothing.
    for (const Case& c : {Case{"All", 3}, Case{"", 3}, Case{"Van", 2}, Case{"van", 0}, Case{"Truck", 0}}) {
        log.filters().vehicle.text = c.vehicle;
        log.Search();
        EXPECT_EQ(log.table().rows.size(), c.rows) << c.vehicle;
    }
    log.filters().vehicle.text = "";
    // Moving the date range to tomorrow leaves no trips.
    log.filters().from = log.filters().to = kToday + 1;
    log.Search();
    EXPECT_TRUE(log.table().rows.empty());
}

TEST_F(PagesTest, TripLogDeletesAfterTheQuestionAndOpensDetailsAtTheSelection) {
    Store(kToday, 100, "Van", "VIN1");
    Store(kToday, 200, "Van", "VIN1");
    Store(kToday, 300, "Van", "VIN1");
    TripLogModel log(program.context, OneDay(kToday));
    // With no selection the details open at position 0.
    EXPECT_EQ(log.DetailPosition(std::nullopt), 0u);
    EXPECT_EQ(log.DetailPosition(2), 2u);

    reporter.confirmAnswer = false;
    // Answering no deletes nothing, but the question is still asked.
    EXPECT_FALSE(log.DeleteTrips({0}));
    EXPECT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(log.trips().size(), 3u);

    reporter.confirmAnswer = true;
    // Position 7 does not exist and is passed over. Positions 2 and 0 go, the trip stored second
    // is left, and the remaining rows are numbered from 1 again.
    EXPECT_TRUE(log.DeleteTrips({2, 0, 7}));
    ASSERT_EQ(log.trips().size(), 1u);
    EXPECT_EQ(log.trips()[0].ID, stored[1].ID);
    EXPECT_EQ(log.table().rows[0][TripLogModel::kTripColumn], "1");
    log.Search();  // gone from the database too
    EXPECT_EQ(log.trips().size(), 1u);

    // An empty selection returns false without asking.
    EXPECT_FALSE(log.DeleteTrips({}));
    EXPECT_EQ(reporter.questions.size(), 2u);  // nothing to delete: no question
    EXPECT_TRUE(log.DeleteTrips({0}));
    // Once the last trip is gone, there is no position at which to open details.
    EXPECT_EQ(log.DetailPosition(0), std::nullopt);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(PagesTest, RefreshPageFiltersRefillsEveryPageAndTellsTheWindow) {
    MainModel main(program.context, OneDay(kToday));
    // The chosen text "All" is cleared by the refill.
    main.tripLog().filters().vehicle.text = "All";
    int told = 0;
    main.filtersRefilled = [&] { ++told; };
    // The vehicle is written to the database and added to the program's list, and the new driver
    // is added to the list alone. Both then appear in each page's choices.
    ASSERT_EQ(InsertVehicle(program.context.database(), 1, "VIN9", "Truck", 0), 1);
    program.context.vehicles().push_back({1, "VIN9", "Truck", 0});
    program.context.drivers().push_back({"D7", "Bo"});
    main.RefreshPageFilters();
    EXPECT_EQ(told, 1);
    for (TripListPage* page : {static_cast<TripListPage*>(&main.home()), static_cast<TripListPage*>(&main.tripLog())}) {
        EXPECT_EQ(page->filters().vehicle.entries, (std::vector<std::string>{"All", "Truck"}));
        EXPECT_EQ(page->filters().driver.entries, (std::vector<std::string>{"All", "Bo"}));
        EXPECT_EQ(page->filters().vehicle.text, "");
    }
}

}  // namespace
}  // namespace odrik::vm
