// odrik-cli on home folders a user did not mean to break: a read-only one (an archived copy, a
// read-only mount), and one whose Odrik.ini holds values that would make nonsense of the statistics.
#include <gtest/gtest.h>

#include "LoggerSimProcess.h"
#include "TripFileWriter.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// The trip statistics the trip table keeps, in storing order.
const char* const kStatistics =
    "SELECT DateF, TimeF, DateE, TimeE, FuleUsed, Distance, MaxSpeed, AvgSpeed, DecelerationHard, "
    "DecelerationExtreme, AccelerationHard, AccelerationExtreme, IdleTime, SpeedOverTime, Fuel, FuelMPG "
    "FROM TripLog ORDER BY ID";

class Home {
public:
    explicit Home(const std::string& ini = "") {
        RunCommand(Cli("paths"));  // seeds the folder
        if (!ini.empty()) WriteFile(folder_.File("Odrik.ini"), ini);
    }
    const std::string& path() const { return folder_.path(); }
    std::string Database() const { return folder_.File("trip.db"); }
    // odrik-cli with this home; standard error joins standard output.
    CommandRun Run(const std::string& arguments) const { return RunCommand(Cli(arguments) + " 2>&1"); }

private:
    std::string Cli(const std::string& arguments) const {
        return TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + folder_.path() + "' " + arguments;
    }
    TempDir folder_;
};

std::string TripFile(const TempDir& files) {
    const std::string path = files.File("trips.dat");
    std::string error;
    EXPECT_TRUE(sim::GenerateFlash(3, 8).WriteTripFile(path, error)) << error;
    return path;
}

// A home that cannot be written can still be browsed and reported on; what would write says that the
// database is read-only and changes nothing.
TEST(UnusualHomeTest, ReadOnlyHomeIsBrowsedAndRefusesToStore) {
    TempDir files;
    const std::string trips = TripFile(files);
    Home home;
    ASSERT_EQ(home.Run("import '" + trips + "' --vehicle Van --driver Ann").status, 0);
    const std::string before = ReadFile(home.Database());
    ReadOnlyFolder readOnly(home.path());
    if (!readOnly.Ok()) GTEST_SKIP() << "no folder can be made read-only here";

    const CommandRun list = home.Run("trips --from 2000-01-01");
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_EQ(home.Run("summary --from 2000-01-01").status, 0);
    const CommandRun report = home.Run("report triplog --from 2000-01-01 --csv '" + files.File("log.csv") + "'");
    EXPECT_EQ(report.status, 0) << report.out;
    EXPECT_NE(ReadFile(files.File("log.csv")).find("Van"), std::string::npos);

    const std::string readOnlyMessage = "The trip database is read-only; nothing was changed: " + home.Database();
    const CommandRun import = home.Run("import '" + trips + "' --vehicle Van --driver Ann");
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.out.find(readOnlyMessage), std::string::npos) << import.out;
    const CommandRun rename = home.Run("vehicles rename 1 Truck");
    EXPECT_EQ(rename.status, 1);
    EXPECT_NE(rename.out.find(readOnlyMessage), std::string::npos) << rename.out;
    EXPECT_EQ(list.out.find("Database error"), std::string::npos) << list.out;
    EXPECT_EQ(ReadFile(home.Database()), before);
}

// Values that would make nonsense of the statistics are not used: the program names them once, and
// the trips' statistics are those under the defaults.
TEST(UnusualHomeTest, BadSettingsAreNamedAndTheDefaultsCountTheTrips) {
    TempDir files;
    const std::string trips = TripFile(files);
    Home defaults;
    ASSERT_EQ(defaults.Run("import '" + trips + "' --driver Ann").status, 0);
    const auto expected = QueryRows(defaults.Database(), kStatistics);
    ASSERT_EQ(expected.size(), 3u);

    struct Case {
        std::string ini;
        std::string keys;
    };
    const Case cases[] = {
        {"[Acceleration]\nHard=0\nExtreme=nan\n[Braking]\nHard=-0.3\nExtreme=inf\n",
         "[Acceleration] Hard, [Acceleration] Extreme, [Braking] Hard, [Braking] Extreme"},
        {"[Braking]\nHard=0.9\nExtreme=0.6\n[Units]\nMetric=7\n", "[Units] Metric, [Braking] Hard, [Braking] Extreme"},
        {"[Speed]\nBand1=90\nBand2=garbage\nBand3=" + std::string(1 << 20, '9') + "\n",
         "[Speed] Band2, [Speed] Band3, [Speed] Band1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Home home(c.ini);
        const CommandRun import = home.Run("import '" + trips + "' --driver Ann");
        EXPECT_EQ(import.status, 0) << import.out.substr(0, 2000);
        const std::string told = "their defaults take their place: " + c.keys + "\n";
        EXPECT_NE(import.out.find(told), std::string::npos) << import.out.substr(0, 2000);
        EXPECT_EQ(import.out.find(told), import.out.rfind(told)) << "said once";
        EXPECT_EQ(QueryRows(home.Database(), kStatistics), expected);
    }
}

}  // namespace
}  // namespace odrik::test
