/*
 * Checks the helpers that turn trip figures, comma-separated headings and catalogue lists into the
 * texts of lists and choice boxes. A ChoiceBox is a plain value filled in place: its entries, the
 * values that match them, a selection and the typed text, and the tests read these back directly.
 * Filters start with an "All" entry that stands for no filter, and choices start with a blank
 * entry.
 */
#include <gtest/gtest.h>

#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/app/TextTable.h"
#include "viewmodels/app/TripTexts.h"

namespace odrik::vm {
namespace {

// Indexes into the vector TripStatisticsTexts returns, in the same order; kTripStatisticsTextCount
// is that vector's length.
enum Text { kFuel, kDistance, kMaxSpeed, kAvgSpeed, kTopBand, kHardDec, kExtremeDec, kHardAcc, kExtremeAcc, kIdle };

TEST(TripStatisticsTexts, BothUnitSystems) {
    struct Case {
        const char* what;
        TripRecord trip;
        Text text;
        const char* metric;
        const char* imperial;
    };
    // Builds each case from a default TripRecord plus one setter, so a case changes only the
    // fields it names.
    auto trip = [](auto set) {
        TripRecord record;
        set(record);
        return record;
    };
    // Worked numbers: 0.5 km is 0.311 miles and 10 km is 6.214, shown to three decimals. 1.6 km
    // gives 0.994, so it stays "mile". 100 km/h is 62.1 mph, cut to 62. Idle 3725 s is 01:02:05.
    // 90000 s is 25 hours, shown as 01:00:00 because whole days are dropped. A fuel value at or
    // just around zero shows "NA".
    const Case cases[] = {
        {"no fuel figure, whatever the MPG column holds", trip([](TripRecord& t) { t.FuelMPG = 30.0f; }), kFuel, "NA",
         "NA"},
        {"fuel just inside the no-figure band", trip([](TripRecord& t) { t.Fuel = -0.000009f; }), kFuel, "NA", "NA"},
        {"fuel", trip([](TripRecord& t) { t.Fuel = 7.5f, t.FuelMPG = 31.36f; }), kFuel, "7.5L/100KM", "31.36MPG"},
        {"trailing zeros and point go", trip([](TripRecord& t) { t.Fuel = 8.0f, t.FuelMPG = 8.0f; }), kFuel, "8L/100KM",
         "8MPG"},
        {"half a km", trip([](TripRecord& t) { t.Distance = 0.5f; }), kDistance, "0.5km", "0.311mile"},
        {"10 km", trip([](TripRecord& t) { t.Distance = 10.0f; }), kDistance, "10km", "6.214miles"},
        {"1.6 km stays singular", trip([](TripRecord& t) { t.Distance = 1.6f; }), kDistance, "1.6km", "0.994mile"},
        {"speed truncated", trip([](TripRecord& t) { t.MaxSpeed = 100; }), kMaxSpeed, "100km/h", "62mph"},
        {"average speed", trip([](TripRecord& t) { t.AvgSpeed = 50; }), kAvgSpeed, "50km/h", "31mph"},
        {"idle time", trip([](TripRecord& t) { t.IdleTime = 3725; }), kIdle, "01:02:05", "01:02:05"},
        {"a day and an hour", trip([](TripRecord& t) { t.SpeedOverTime = 90000; }), kTopBand, "01:00:00", "01:00:00"},
        {"event count", trip([](TripRecord& t) { t.AccelerationExtreme = 12; }), kExtremeAcc, "12", "12"},
    };
    for (const Case& c : cases) {
        // The second argument picks the units: 1 for metric, 0 for imperial.
        const auto metric = TripStatisticsTexts(c.trip, 1);
        const auto imperial = TripStatisticsTexts(c.trip, 0);
        ASSERT_EQ(metric.size(), kTripStatisticsTextCount);
        EXPECT_EQ(metric[c.text], c.metric) << c.what;
        EXPECT_EQ(imperial[c.text], c.imperial) << c.what;
    }
}

TEST(SplitHeadings, KeepsOrDropsEmptyPieces) {
    // DropAll drops every empty piece but keeps " ", which is not empty. DropLast drops only the
    // piece after a final comma and keeps empty pieces inside. Empty input gives no headings.
    EXPECT_EQ(SplitHeadings(", ,Vehicle,,VIN,", EmptyHeadings::DropAll),
              (std::vector<std::string>{" ", "Vehicle", "VIN"}));
    EXPECT_EQ(SplitHeadings("  ID ,Trip ,, Hard,", EmptyHeadings::DropLast),
              (std::vector<std::string>{"  ID ", "Trip ", "", " Hard"}));
    EXPECT_EQ(SplitHeadings("", EmptyHeadings::DropLast), std::vector<std::string>{});
    // Widths are given by position. A column past the end of the width list gets width 0.
    const auto columns = MakeColumns("A,B,C,", EmptyHeadings::DropLast, {0, 40});
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1].width, 40);
    EXPECT_EQ(columns[2].width, 0);  // no width given: hidden
}

// A vehicle named "All" is filtered by when its own entry is chosen; the "All" entry filters nothing.
TEST(ChoiceLists, FilterValueTellsTheAllEntryFromARecordOfThatName) {
    ChoiceBox box;
    FillVehicleFilter(box, {{1, "", "All", 0}, {2, "", "Van", 0}});
    ASSERT_EQ(box.entries, (std::vector<std::string>{"All", "All", "Van"}));
    struct Case {
        std::optional<size_t> selected;
        std::string text;
        std::string value;
    };
    // Index 0 is the "All" entry and filters nothing; index 1 is the vehicle named "All". With no
    // selection the typed text decides: "All" or empty text means no filter, and any other text is
    // the filter as typed.
    for (const Case& c : {Case{0, "All", ""}, Case{1, "All", "All"}, Case{2, "Van", "Van"}, Case{{}, "All", ""},
                          Case{{}, "", ""}, Case{{}, "Truck", "Truck"}}) {
        box.selected = c.selected;
        box.text = c.text;
        EXPECT_EQ(FilterValue(box), c.value) << c.text << " " << c.selected.value_or(99);
    }
}

TEST(ChoiceLists, FiltersAndChoices) {
    const VehicleList vehicles = {{1, "VIN1", "Van", 3}, {2, "", "Pickup", 5}, {3, "", "Van", 9}};
    const DriverList drivers = {{"D1", "Ann"}};
    ChoiceBox box;
    box.text = "typed";
    // Filling a filter clears the typed text and selects nothing. The two vehicles named "Van"
    // stay separate entries.
    FillVehicleFilter(box, vehicles);
    EXPECT_EQ(box.entries, (std::vector<std::string>{"All", "Van", "Pickup", "Van"}));
    EXPECT_FALSE(box.selected);
    EXPECT_EQ(box.text, "");
    // A driver choice starts with " " and selects it.
    FillDriverChoice(box, drivers);
    EXPECT_EQ(box.entries, (std::vector<std::string>{" ", "Ann"}));
    EXPECT_EQ(box.selected, 0u);
    EXPECT_EQ(box.text, " ");
    FillDeviceFilter(box, {});
    EXPECT_EQ(box.entries, std::vector<std::string>{"All"});

    // The first vehicle of that exact name decides.
    EXPECT_EQ(VehicleBusType(vehicles, "Van"), 3);
    // Names match by case; a name that is not found gives bus type 0.
    EXPECT_EQ(VehicleBusType(vehicles, "van"), 0);
    EXPECT_EQ(VehicleBusType(vehicles, "Truck"), 0);
}

TEST(ChoiceLists, BusTypes) {
    const BusTypeList busTypes = {{4, "Ford"}, {7, "GM"}};
    ChoiceBox box;
    FillBusTypeChoice(box, busTypes);
    // values match entries by position, with 0 for the blank entry. An unknown id gives the name
    // "", and an unknown name gives the id 0.
    EXPECT_EQ(box.entries, (std::vector<std::string>{"", "Ford", "GM"}));
    EXPECT_EQ(box.values, (std::vector<int32_t>{0, 4, 7}));
    EXPECT_EQ(box.selected, 0u);
    EXPECT_EQ(BusTypeNames(busTypes), (std::vector<std::string>{"Ford", "GM"}));
    EXPECT_EQ(BusTypeName(busTypes, 7), "GM");
    EXPECT_EQ(BusTypeName(busTypes, 5), "");
    EXPECT_EQ(BusTypeId(busTypes, "GM"), 7);
    EXPECT_EQ(BusTypeId(busTypes, "Opel"), 0);
}

TEST(ChoiceLists, PidChoiceTakesFormulaPidsOfTheListInCatalogueOrder) {
    auto pid = [](uint8_t id, const char* desc, int32_t formula) {
        PidInfo info;
        info.ID = id;
        info.szDesc = desc;
        info.formula = formula;
        return info;
    };
    const PidCatalogue catalogue = {pid(0x0D, "Speed", 1), pid(0x01, "MIL", 6), pid(0x0C, "RPM", 1),
                                    pid(0x05, "Coolant", 1)};
    ChoiceBox box;
    // Entries follow catalogue order, so Speed comes before RPM although the list names RPM first.
    // MIL is left out although listed, since its formula is not 1, and Coolant is left out because
    // it is not listed. Selection 2 is RPM, counted after the blank entry.
    FillPidChoice(box, catalogue, 0x0C, {0x0C, 0x01, 0x0D});
    EXPECT_EQ(box.entries, (std::vector<std::string>{"", "Speed", "RPM"}));
    EXPECT_EQ(box.values, (std::vector<int32_t>{0, 0x0D, 0x0C}));
    EXPECT_EQ(box.selected, 2u);
    FillPidChoice(box, catalogue, 0x05, {0x0C});  // not in the list: the empty entry
    EXPECT_EQ(box.selected, 0u);
}

}  // namespace
}  // namespace odrik::vm
