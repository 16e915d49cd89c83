// What the stored trips say about the car, on the command line: the trouble codes of a vehicle's
// trips written by the simulator's trip writer, the codes a new import brings, and maintenance by
// distance and time in both unit systems.
#include <gtest/gtest.h>

#include <algorithm>

#include "CliHomeTest.h"
#include "TripFileWriter.h"

namespace odrik::test {
namespace {

using sim::TroubleCode;

struct CodedTrip {
    sim::DeviceTime start;
    std::vector<const char*> stored, pending;
};

class UpkeepCommandsTest : public CliHomeTest {
protected:
    void WriteTrips(const std::string& path, const std::vector<CodedTrip>& trips) {
        sim::FlashImage flash;
        for (const CodedTrip& coded : trips) {
            sim::TripBuilder trip;
            std::vector<uint16_t> stored, pending;
            for (const char* code : coded.stored) stored.push_back(TroubleCode(code));
            for (const char* code : coded.pending) pending.push_back(TroubleCode(code));
            trip.Start(coded.start).Speeds(std::vector<int>(30, 40)).TroubleCodes(stored, pending).End();
            flash.AddTrip(trip);
        }
        std::string error;
        ASSERT_TRUE(flash.WriteTripFile(path, error)) << error;
    }

    // The lines of `out` that begin with `start`.
    static std::vector<std::string> Lines(const std::string& out, const std::string& start) {
        std::vector<std::string> lines;
        for (size_t at = 0; at < out.size();) {
            const size_t end = std::min(out.find('\n', at), out.size());
            if (out.compare(at, start.size(), start) == 0) lines.push_back(out.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }

    TempDir files;
};

TEST_F(UpkeepCommandsTest, CodeHistoryFollowsTheTripsAndAnImportTellsOnlyTheNewCodes) {
    WriteTrips(files.File("first.dat"), {{{2024, 3, 1, 8, 0, 0}, {"P0143"}, {"P0171"}},
                                         {{2024, 3, 2, 8, 0, 0}, {"P0143", "C0035"}, {}},
                                         {{2024, 3, 3, 8, 0, 0}, {"P0143"}, {}}});
    const CommandRun first = Run("import '" + files.File("first.dat") + "' --vehicle Van --driver Ann");
    ASSERT_EQ(first.status, 0) << first.out;
    const std::vector<std::string> told = Lines(first.out, "New trouble code on Van: ");
    ASSERT_EQ(told.size(), 3u) << first.out;
    EXPECT_EQ(told[0].rfind("New trouble code on Van: P0143 ", 0), 0u) << told[0];
    EXPECT_NE(told[0].find("(trip 1, 2024-03-01 08:00:00)"), std::string::npos) << told[0];
    EXPECT_EQ(told[2].rfind("New trouble code on Van: C0035 ", 0), 0u) << told[2];
    EXPECT_NE(told[2].find("(trip 2, 2024-03-02 08:00:00)"), std::string::npos) << told[2];

    const CommandRun history = Run("dtc history --vehicle Van --csv");
    ASSERT_EQ(history.status, 0) << history.out;
    const auto row = [&](const std::string& code) {
        const std::vector<std::string> rows = Lines(history.out, code + ",");
        return rows.size() == 1 ? rows[0] : "rows: " + std::to_string(rows.size());
    };
    EXPECT_EQ(Lines(history.out, "Code,Text,Type,First Seen,Last Seen,Trips,State").size(), 1u) << history.out;
    const std::string p0143 = row("P0143");
    EXPECT_NE(p0143.find(",Stored,2024-03-01 08:00:00,2024-03-03 08:00:00,3,Active"), std::string::npos) << p0143;
    const std::string p0171 = row("P0171");
    EXPECT_NE(p0171.find(",Pending,2024-03-01 08:00:00,2024-03-01 08:00:00,1,Cleared"), std::string::npos) << p0171;
    const std::string c0035 = row("C0035");
    EXPECT_NE(c0035.find(",Stored,2024-03-02 08:00:00,2024-03-02 08:00:00,1,Cleared"), std::string::npos) << c0035;
    // Its report, here as a CSV table of its rows.
    const std::string csv = files.File("history.csv");
    ASSERT_EQ(Run("report dtc-history --vehicle Van --csv '" + csv + "'").status, 0);
    const std::string report = ReadFile(csv);
    EXPECT_NE(report.find("P0143"), std::string::npos) << report;
    EXPECT_NE(report.find("2024-03-03 08:00:00"), std::string::npos) << report;
    EXPECT_NE(report.find("Active"), std::string::npos) << report;
    // The dates narrow the trips counted; the latest trip still decides what is active.
    const CommandRun narrowed = Run("dtc history --vehicle Van --from 2024-03-02 --to 2024-03-02");
    EXPECT_NE(narrowed.out.find("2024-03-02 08:00:00\t1\tActive"), std::string::npos) << narrowed.out;
    EXPECT_EQ(Lines(narrowed.out, "P0171").size(), 0u) << narrowed.out;

    // A later trip with one code the vehicle never had, and one it had: only the first is new.
    WriteTrips(files.File("second.dat"), {{{2024, 3, 4, 8, 0, 0}, {"U0100"}, {"P0171"}}});
    const CommandRun second = Run("import '" + files.File("second.dat") + "' --vehicle Van --driver Ann");
    ASSERT_EQ(second.status, 0) << second.out;
    const std::vector<std::string> secondTold = Lines(second.out, "New trouble code");
    ASSERT_EQ(secondTold.size(), 1u) << second.out;
    EXPECT_EQ(secondTold[0].rfind("New trouble code on Van: U0100 ", 0), 0u) << secondTold[0];
    EXPECT_NE(secondTold[0].find("(trip 4, 2024-03-04 08:00:00)"), std::string::npos) << secondTold[0];
    // P0143 is absent from the latest trip now.
    EXPECT_NE(Run("dtc history --vehicle Van --csv").out.find(",3,Cleared"), std::string::npos);
    // Trips stored before bring nothing new.
    const CommandRun again = Run("import '" + files.File("first.dat") + "' --vehicle Van --driver Ann");
    EXPECT_EQ(Lines(again.out, "New trouble code").size(), 0u) << again.out;
}

TEST_F(UpkeepCommandsTest, MaintenanceByDistanceAndTimeInEitherUnits) {
    ASSERT_EQ(Run("vehicles add 'Family car'").status, 0);
    // Trips of 1.25 km each: one on the reading's day, three after it.
    for (const int32_t day : {20240229, 20240301, 20240302, 20240303}) StoreTrip(day, 3600, "Family car", "Ann");
    ASSERT_EQ(Run("vehicles odometer 'Family car' 1000 --date 2024-02-29").status, 0);
    EXPECT_NE(Run("vehicles list --csv").out.find(",Family car,0,Generic OBD-II,1004 km"), std::string::npos);
    EXPECT_EQ(Run("vehicles odometer 'Family car' 1000").status, 2);  // a reading needs its date
    EXPECT_EQ(Run("maintenance add 'Family car' Wash").status, 2);    // and an item an interval

    const CommandRun oil =
        Run("maintenance add 'Family car' 'Oil change' --every-km 4 --last-date 2024-03-01 "
            "--last-odometer 999.9");
    ASSERT_EQ(oil.status, 0);
    const CommandRun brakes =
        Run("maintenance add 1 'Brake fluid' --every-months 24 --last-date 2020-01-01 "
            "--last-odometer 0");
    ASSERT_EQ(brakes.status, 0);
    const std::string oilId = oil.out.substr(0, oil.out.find('\n'));
    const std::string brakesId = brakes.out.substr(0, brakes.out.find('\n'));

    struct Case {
        const char* settings;
        const char* oilRow;
    };
    // 3.85 km of 4 driven: due soon. In miles, shown whole: 4 km are 2.485, 999.9 km 621.3.
    for (const Case& c :
         {Case{"[Units]\nMetric=1\n", ",Family car,Oil change,4,,2024-03-01,1000,1004,1004 km,Due soon"},
          Case{"[Units]\nMetric=0\n", ",Family car,Oil change,2,,2024-03-01,621,624,624 miles,Due soon"}}) {
        WriteFile(home.File("Odrik.ini"), c.settings);
        const CommandRun list = Run("maintenance list --vehicle 'Family car' --csv");
        ASSERT_EQ(list.status, 0);
        EXPECT_NE(list.out.find(oilId + c.oilRow), std::string::npos) << list.out;
        EXPECT_NE(list.out.find(brakesId + ",Family car,Brake fluid,,24,2020-01-01,0,"), std::string::npos) << list.out;
        EXPECT_NE(list.out.find("2022-01-01,Overdue"), std::string::npos) << list.out;
    }
    WriteFile(home.File("Odrik.ini"), "[Units]\nMetric=1\n");

    // Done today at the odometer: the item starts again.
    ASSERT_EQ(Run("maintenance done " + oilId).status, 0);
    const CommandRun done = Run("maintenance list --csv");
    EXPECT_NE(done.out.find(",Oil change,4,,"), std::string::npos) << done.out;
    EXPECT_NE(done.out.find(",1004,1004,1008 km,OK"), std::string::npos) << done.out;
    ASSERT_EQ(Run("maintenance delete " + brakesId).status, 0);
    EXPECT_EQ(Run("maintenance delete " + brakesId).status, 1);

    // The vehicle goes with its items, after the question.
    ASSERT_EQ(Run("--yes vehicles delete 1").status, 0);
    const CommandRun none = Run("maintenance list --csv");
    EXPECT_EQ(none.out.find("Oil change"), std::string::npos) << none.out;
}

}  // namespace
}  // namespace odrik::test
