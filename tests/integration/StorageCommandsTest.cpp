// odrik-cli's record and report commands on a home folder whose trip database the test fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CliHomeTest.h"
#include "core/database/CatalogueLoading.h"
#include "support/TestServer.h"

namespace odrik::test {
namespace {

// The fixture adds nothing to CliHomeTest; every test here gets its home folder, Run and StoreTrip
// from it.
class StorageCommandsTest : public CliHomeTest {};

// Trips are stored under vehicle names before any vehicle record exists, so deleting a vehicle
// record is shown to remove the trips stored under its name.
TEST_F(StorageCommandsTest, VehiclesAreNumberedAndDeletingOneDeletesItsTripsOnlyWhenConfirmed) {
    StoreTrip(20120529, 3600, "Shop's van", "Ann");
    StoreTrip(20120529, 7200, "Pickup", "Ann");
    EXPECT_EQ(Run("vehicles add \"Shop's van\" --vin 1HGCM82633A004352").out, "1\n");
    EXPECT_EQ(Run("vehicles add Pickup").out, "2\n");
    EXPECT_EQ(Run("vehicles rename 2 'Old pickup'").status, 0);
    // The listing is in name order, not ID order: ID 2 ("Old pickup") comes before ID 1 ("Shop's
    // van"). Empty VIN and odometer still leave their tab-separated columns.
    EXPECT_EQ(Run("vehicles list").out,
              "ID\tVIN\tName\tBusType\tManufacturer\tOdometer\n"
              "2\t\tOld pickup\t0\tGeneric OBD-II\t\n"
              "1\t1HGCM82633A004352\tShop's van\t0\tGeneric OBD-II\t\n");

    // Status 1 is a refusal at run time. Status 2, used elsewhere in these tests, is a usage
    // error.
    EXPECT_EQ(Run("vehicles delete 1").status, 1);  // not confirmed
    EXPECT_EQ(Run("vehicles delete 7").status, 1);  // no such vehicle
    // The refused delete changed nothing: the van's trip is still listed.
    EXPECT_EQ(Run("trips").out.find("Shop's van") != std::string::npos, true);
    // --yes goes before the command group as a global option.
    EXPECT_EQ(Run("--yes vehicles delete 1").status, 0);
    const std::string trips = Run("trips").out;
    EXPECT_EQ(trips.find("Shop's van"), std::string::npos);
    EXPECT_NE(trips.find("Pickup"), std::string::npos);
    // In CSV, empty fields stay as empty slots between commas.
    EXPECT_EQ(Run("vehicles list --csv").out,
              "ID,VIN,Name,BusType,Manufacturer,Odometer\n2,,Old pickup,0,Generic OBD-II,\n");
}

TEST_F(StorageCommandsTest, DriversAndDevicesKeepTheirKeysUnique) {
    EXPECT_EQ(Run("drivers add D1 \"O'Neil\"").status, 0);
    // A repeated driver key and a rename of an absent device both exit 1, but an unknown
    // subcommand exits 2.
    EXPECT_EQ(Run("drivers add D1 Other").status, 1);
    EXPECT_EQ(Run("devices add 1001 'Logger, one'").status, 0);
    EXPECT_EQ(Run("devices rename 1002 X").status, 1);
    EXPECT_EQ(Run("drivers list").out, "DriverID\tName\nD1\tO'Neil\n");
    // The CSV form quotes a name that holds a comma; the tab-separated list above prints an
    // apostrophe unquoted.
    EXPECT_EQ(Run("devices list --csv").out, "DeviceNo,Name\n1001,\"Logger, one\"\n");
    EXPECT_EQ(Run("devices delete 1001").status, 0);
    EXPECT_EQ(Run("devices list").out, "DeviceNo\tName\n");
    EXPECT_EQ(Run("drivers frobnicate").status, 2);
}

// Two `vehicles add` of one name at once leave one record, round after round; the other run is told.
// (Drivers and devices are created the same way; their runs at once are tested in the core.)
TEST_F(StorageCommandsTest, VehicleAddsOfOneNameAtOnceLeaveOneRecord) {
    // The race may not show in any one round, so it runs twenty times, each round on a fresh
    // folder and database.
    for (int round = 0; round < 20; ++round) {
        TempDir shared;
        // Each subshell discards the program's output and prints only its exit status.
        const std::string one = "(" + CliOn(shared.path()) + " vehicles add Van >/dev/null 2>&1; echo $?)";
        const CommandRun both = RunCommand(one + " & " + one + " & wait");
        // The two statuses may arrive in either order, depending on which run finishes first.
        EXPECT_TRUE(both.out == "0\n1\n" || both.out == "1\n0\n") << "round " << round << ": " << both.out;
        // The database is opened directly, bypassing the program, to count the records left
        // behind.
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        ASSERT_TRUE(db.OpenTripDatabase(HomeDatabase(shared.path())));
        VehicleList vehicles;
        ASSERT_TRUE(LoadVehicles(db, vehicles));
        ASSERT_EQ(vehicles.size(), 1u) << "round " << round;
        EXPECT_EQ(vehicles[0].ID, 1);
    }
}

// Names and keys that cannot be told apart, fuel that cannot be, and no command at all are refused.
TEST_F(StorageCommandsTest, EmptyKeysNonsenseFuelAndNoCommandAreRefused) {
    struct Case {
        std::string arguments;
        int status;
    };
    // The refused cases range from an empty key to an amount too large, negative or hexadecimal,
    // and dates at the calendar's extremes. Only the last case is valid.
    for (const Case& c : {Case{"vehicles add ''", 2}, Case{"drivers add '' Ann", 2}, Case{"devices add '' X", 2},
                          Case{"fuel add --vehicle Van --amount 1e308 --bill 10", 2},
                          Case{"fuel add --vehicle Van --amount -5 --bill 10", 2},
                          Case{"fuel add --vehicle Van --amount 0x10 --bill 10", 2},
                          Case{"fuel add --vehicle Van --amount 10 --bill 10 --date 0001-01-01", 2},
                          Case{"fuel add --vehicle Van --amount 10 --bill 10 --date 9999-12-31", 2},
                          Case{"fuel add --vehicle '' --amount 10 --bill 10", 2},
                          Case{"fuel add --vehicle Van --amount 42.5 --bill 61.2 --date 2024-03-04", 0}}) {
        EXPECT_EQ(Run(c.arguments).status, c.status) << c.arguments;
    }
    // The single row, with ID 1, shows that none of the refused commands stored anything.
    EXPECT_EQ(Run("fuel list --csv").out, "ID,Date,Vehicle,Amount,Bill\n1,2024-03-04,Van,42.5,61.2\n");
    const CommandRun none = Run("");
    EXPECT_EQ(none.status, 2);
    // With no command, usage goes to standard error, so the captured standard output stays empty.
    EXPECT_EQ(none.out, "") << "the usage goes to standard error";
}

TEST_F(StorageCommandsTest, TripsAndSummaryFilters) {
    StoreTrip(20120529, 3600, "Shop's van", "Ann");
    StoreTrip(20120530, 3600, "Shop's van", "Bob");
    StoreTrip(20120531, 3600, "Pickup", "Ann");

    // The --to date is inclusive: Bob's trip on 2012-05-30 is listed.
    const CommandRun vanTrips = Run("trips --from 2012-05-29 --to 2012-05-30 --vehicle \"Shop's van\" --csv");
    EXPECT_EQ(vanTrips.status, 0);
    EXPECT_EQ(vanTrips.out.substr(0, vanTrips.out.find('\n')),
              "ID,Start,End,Vehicle,Driver,Device,VIN,Distance,MaxSpeed,AvgSpeed,Fuel,FuelMPG,SpeedOverTime,"
              "HardDeceleration,ExtremeDeceleration,HardAcceleration,ExtremeAcceleration,IdleTime");
    // StoreTrip's 3600 appears as 01:00:00, so it counts seconds after midnight; its trip ends two
    // seconds later and covers 1.25.
    EXPECT_NE(
        vanTrips.out.find("\n1,2012-05-29 01:00:00,2012-05-29 01:00:02,Shop's van,Ann,,1HGCM82633A004352,1.25,0,50,"),
        std::string::npos);
    EXPECT_NE(vanTrips.out.find("\n2,2012-05-30 01:00:00"), std::string::npos);
    // Three newlines are the header plus the two van trips. The Pickup trip of 2012-05-31 fails
    // both filters.
    EXPECT_EQ(std::count(vanTrips.out.begin(), vanTrips.out.end(), '\n'), 3);

    // Summary gives one row per vehicle and driver pair, here in vehicle name order. Bob's trip is
    // filtered out.
    EXPECT_EQ(Run("summary --driver Ann").out,
              "VIN\tVehicle\tDriver\tDistance\tMaxSpeed\tAvgSpeed\tFuel\tFuelMPG\tSpeedOverTime\tHardDeceleration\t"
              "ExtremeDeceleration\tHardAcceleration\tExtremeAcceleration\tIdleTime\n"
              "1HGCM82633A004352\tPickup\tAnn\t1.25\t0\t50\t0\t0\t0\t0\t0\t0\t0\t0\n"
              "1HGCM82633A004352\tShop's van\tAnn\t1.25\t0\t50\t0\t0\t0\t0\t0\t0\t0\t0\n");

    // An impossible day, a dotted date and a stray argument are all usage errors.
    EXPECT_EQ(Run("trips --from 2012-02-30").status, 2);
    EXPECT_EQ(Run("trips --to 29.05.2012").status, 2);
    EXPECT_EQ(Run("trips extra").status, 2);
    // A range that ends before it starts is a usage error, as is an ID that is no number.
    EXPECT_EQ(Run("trips --to 2012-05-01 --from 2012-05-29").status, 2);
    EXPECT_EQ(Run("fuel list --from 2012-05-29 --to 2012-05-01").status, 2);
    // Any ID with trailing characters or a fraction is a usage error, not a lookup that finds
    // nothing.
    for (const char* command :
         {"vehicles delete x", "vehicles rename 1x Van", "bustypes delete one", "trip show 7b", "fuel delete 2.5"}) {
        EXPECT_EQ(Run(command).status, 2) << command;
    }
}

TEST_F(StorageCommandsTest, TripShowDecodesSamplesAndTripDeleteRemovesTheTrip) {
    const int32_t id = StoreTrip(20120529, 3600, "Van", "Ann");
    const CommandRun shown = Run("trip show " + std::to_string(id));
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("Vehicle\tVan\n"), std::string::npos);
    EXPECT_NE(shown.out.find("Samples\t2\n"), std::string::npos);
    // The samples table starts after the first blank line of the output.
    const std::string samples = shown.out.substr(shown.out.find("\n\n") + 2);
    // Each logged PID column is headed by its hex number and name.
    EXPECT_EQ(samples.substr(0, samples.find('\n')),
              "Sample\tTime\tSpeed\t0C Engine speed (rpm)\t0D Vehicle speed (km/h)\t10 Mass air flow rate (g/s)");
    // PID values are printed with six decimals; the plain Speed column is a whole number.
    EXPECT_NE(samples.find("\n1\t2012-05-29 01:00:00\t50\t1726.000000\t50.000000\t3.000000\n"), std::string::npos);
    EXPECT_NE(samples.find("\n2\t2012-05-29 01:00:01\t51\t"), std::string::npos);

    EXPECT_EQ(Run("trip delete " + std::to_string(id)).status, 0);
    // A well-formed ID that is gone exits 1. An ID that is no number exits 2.
    EXPECT_EQ(Run("trip show " + std::to_string(id)).status, 1);
    EXPECT_EQ(Run("trip show x").status, 2);
}

TEST_F(StorageCommandsTest, FuelEntries) {
    // Fuel IDs count from 1 in the order added.
    EXPECT_EQ(Run("fuel add --vehicle \"Shop's van\" --amount 12.5 --bill 40.25 --date 2012-05-29").out, "1\n");
    EXPECT_EQ(Run("fuel add --vehicle Pickup --amount 3 --bill 9 --date 2012-05-28").out, "2\n");
    EXPECT_EQ(Run("fuel add --vehicle Pickup --amount many --bill 9").status, 2);
    // The list is in date order, so entry 2 (2012-05-28) comes before entry 1.
    EXPECT_EQ(Run("fuel list").out,
              "ID\tDate\tVehicle\tAmount\tBill\n2\t2012-05-28\tPickup\t3\t9\n1\t2012-05-29\tShop's van\t12.5\t40.25\n");
    EXPECT_EQ(Run("fuel delete 9").status, 1);
    EXPECT_EQ(Run("fuel delete 2").status, 0);
    // Filtering on a vehicle with no entries left still prints the header.
    EXPECT_EQ(Run("fuel list --vehicle Pickup").out, "ID\tDate\tVehicle\tAmount\tBill\n");
}

}  // namespace
}  // namespace odrik::test
