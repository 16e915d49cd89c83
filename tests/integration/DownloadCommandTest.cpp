// odrik-cli download against odrik-logger-sim on a pseudo-terminal: the trips it stores are those
// an import of the logger's own flash stores; the exchanges' edge cases as the simulator plays
// them; an unplugged logger ends the download quickly with nothing half stored.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>

#include "LoggerSimProcess.h"
#include "TripFileWriter.h"
#include "core/device/CSerialPort.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

using sim::FlashImage;
using sim::TripBuilder;

// The program's tables as text, in storing order: what two homes must agree on.
const char* const kTripTables[] = {
    "SELECT * FROM TripLog ORDER BY ID",
    "SELECT tripID, Speed, Flow FROM TripFlow ORDER BY rowid",
    "SELECT tripID, DateF, TimeF, framelist, frameval FROM FreezeFrame ORDER BY rowid",
    "SELECT tripID, DateF, TimeF, SaveFrame, PendingFrame FROM DtcFrame ORDER BY rowid",
};

class Home {
public:
    Home() { std::filesystem::create_directory(path()); }
    const std::string& path() const { return folder_.path(); }
    DatabaseChoice Database() const { return HomeDatabase(path()); }
    int TripCount() const { return std::stoi(QueryRows(Database(), "SELECT count(*) FROM TripLog").at(0)); }

    // odrik-cli with this home; standard error joins standard output.
    CommandRun Cli(const std::string& arguments) const { return RunCommand(CliOn(path()) + " " + arguments + " 2>&1"); }

private:
    TempDir folder_;
};

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

std::string Bytes(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(DownloadCommandTest, StoresWhatAnImportOfTheLoggersFlashStoresAndNothingTwice) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "5", "--seed", "3"});
    ASSERT_TRUE(logger.Ready());
    const std::string flash = ReadFile(logger.FlashFile());
    ASSERT_GT(flash.size(), 3u * 65536u) << "the trips should fill several sectors";

    Home home;  // finds the logger through [Device] Ports=
    WritePortsSetting(home.path(), logger.Link());
    const std::string raw = folder.File("raw.dat");
    const CommandRun download = home.Cli("download --vehicle Van --driver Ann --raw " + Quoted(raw));
    ASSERT_EQ(download.status, 0) << download.out;
    EXPECT_NE(download.out.find("Saved 5 new trips; 0 were stored before."), std::string::npos) << download.out;
    EXPECT_NE(download.out.find("Downloading... 100%"), std::string::npos) << download.out;
    EXPECT_EQ(ReadFile(raw), flash);

    Home imported;
    const CommandRun import = imported.Cli("import " + Quoted(logger.FlashFile()) + " --vehicle Van --driver Ann");
    ASSERT_EQ(import.status, 0) << import.out;
    for (const char* table : kTripTables) {
        const auto rows = QueryRows(home.Database(), table);
        EXPECT_EQ(rows, QueryRows(imported.Database(), table)) << table;
        EXPECT_FALSE(rows.empty() && std::string(table).find("TripFlow") != std::string::npos);
    }

    const CommandRun again = home.Cli("download --vehicle Van --driver Ann");
    ASSERT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("Saved 0 new trips; 5 were stored before."), std::string::npos) << again.out;
    EXPECT_EQ(Count(again.out, "\tExist\t"), 5u) << again.out;
    EXPECT_EQ(QueryRows(home.Database(), kTripTables[1]).size(), QueryRows(imported.Database(), kTripTables[1]).size());
    EXPECT_EQ(home.TripCount(), 5);
}

// A raw copy that a full disk cuts is not passed off as a trip file: the download says so and
// exits 1, the trips are stored all the same, and what was written keeps a name of its own.
TEST(DownloadCommandTest, RawCopyCutByAFullDiskFailsTheRunButKeepsTheTrips) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "2", "--seed", "5"});
    ASSERT_TRUE(logger.Ready());
    Home home;
    const CommandRun download =
        home.Cli("download --port " + Quoted(logger.Link()) + " --vehicle Van --driver Ann --raw /dev/full");
    EXPECT_EQ(download.status, 1) << download.out;
    EXPECT_EQ(Count(download.out, "write  file failed! file=/dev/full"), 1u) << download.out;
    EXPECT_NE(download.out.find("Saved 2 new trips"), std::string::npos) << download.out;
    EXPECT_EQ(home.TripCount(), 2);
}

// The edge cases of the exchanges, each against a logger of its own holding the same flash: a trip of
// three pages, a trip over two sectors, a short trip.
TEST(DownloadCommandTest, ExchangesAsTheSimulatedLoggerPlaysThem) {
    FlashImage flash;
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 8, 0, 0}).Speeds(std::vector<int>(35, 40)).End());
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 9, 0, 0}).Speeds(std::vector<int>(5000, 70)).End());
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 11, 0, 0}).Speeds(std::vector<int>(20, 30)).End());
    ASSERT_EQ(flash.Sectors().size(), 4u);
    ASSERT_EQ(flash.Sectors()[0].size(), 768u) << "the first trip should fill three pages";
    TempDir files;
    std::string error;
    ASSERT_TRUE(flash.WriteTripFile(files.File("flash.dat"), error)) << error;
    const std::string all = Bytes(flash.TripFileBytes());
    const std::string firstSector = Bytes(flash.Sectors()[0]);

    struct Case {
        const char* name;
        std::vector<std::string> loggerOptions;
        int status;
        std::string message;             // "" for none
        std::optional<std::string> raw;  // the raw copy; none when nothing was read
        int tripsStored;
    };
    const Case cases[] = {
        {"every sector whole, a block of 768 bytes first", {}, 0, "", all, 3},
        {"a bad page in the second sector drops it and every later one",
         {"--bad-page", "1:0"},
         1,
         "The download is incomplete: a page failed its check and 3 sectors were skipped.",
         firstSector,
         1},
        {"status 2 asks for the sector again", {"--status-value", "2:1"}, 0, "", all, 3},
        {"user mode entered from the boot loader", {"--boot"}, 0, "", all, 3},
        {"a boot loader that does not leave",
         {"--boot", "--refuse", "80"},
         1,
         "Failed to enter user mode! (no answer within 1 s)",
         std::nullopt,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::vector<std::string> options = {"--flash-image", files.File("flash.dat")};
        options.insert(options.end(), c.loggerOptions.begin(), c.loggerOptions.end());
        LoggerSimProcess logger(folder.path(), options);
        ASSERT_TRUE(logger.Ready());
        Home home;
        const std::string raw = folder.File("raw.dat");
        const CommandRun run =
            home.Cli("download --port " + Quoted(logger.Link()) + " --driver Ann --raw " + Quoted(raw));
        EXPECT_EQ(run.status, c.status) << run.out;
        if (!c.message.empty()) {
            EXPECT_EQ(Count(run.out, c.message), 1u) << run.out;
        }
        EXPECT_EQ(std::filesystem::exists(raw), c.raw.has_value());
        if (c.raw) {
            EXPECT_EQ(ReadFile(raw), *c.raw);
        }
        EXPECT_EQ(home.TripCount(), c.tripsStored);
    }
}

// A logger that stays busy or falls silent after the first sector: each download ends by itself
// about 10 s after the fault with its message and exit 1, the first trip stored whole and nothing of
// the others. The cases run at once, each against its own logger, since each waits out a 10 s bound.
TEST(DownloadCommandTest, LoggerFaultsEndTheDownloadKeepingTheWholeTrips) {
    FlashImage flash;
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 8, 0, 0}).Speeds(std::vector<int>(35, 40)).End());
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 9, 0, 0}).Speeds(std::vector<int>(5000, 70)).End());
    flash.AddTrip(TripBuilder().Start({2024, 3, 4, 11, 0, 0}).Speeds(std::vector<int>(20, 30)).End());
    TempDir files;
    std::string error;
    ASSERT_TRUE(flash.WriteTripFile(files.File("flash.dat"), error)) << error;
    Home imported;
    ASSERT_EQ(imported.Cli("import " + Quoted(files.File("flash.dat")) + " --driver Ann").status, 0);

    struct Case {
        const char* name;
        std::vector<std::string> loggerOptions;
        const char* message;
    };
    // The first sector (3 pages) and the replies before it are about 1 kB; the second is 256 pages.
    const Case cases[] = {
        {"status 2 for ever",
         {"--status-value", "2:1000000", "--status-from", "1"},
         "The logger stayed busy for 10 s. The download is incomplete."},
        {"status 7F for ever",
         {"--status-value", "127:1000000", "--status-from", "1"},
         "The logger stayed busy for 10 s. The download is incomplete."},
        {"silent mid-sector", {"--silence-after", "30000"}, "The device stopped sending. The download is incomplete."},
        {"silent mid-sector, paced",
         {"--pace", "--silence-after", "5000"},
         "The device stopped sending. The download is incomplete."},
    };
    const auto run = [&](const Case& c) {
        TempDir folder;
        std::vector<std::string> options = {"--flash-image", files.File("flash.dat")};
        options.insert(options.end(), c.loggerOptions.begin(), c.loggerOptions.end());
        LoggerSimProcess logger(folder.path(), options);
        if (!logger.Ready()) return std::string("the simulator did not start");
        Home home;
        const auto start = std::chrono::steady_clock::now();
        const CommandRun download = home.Cli("download --port " + Quoted(logger.Link()) + " --driver Ann");
        const auto took = std::chrono::steady_clock::now() - start;
        std::string problems;
        if (download.status != 1) problems += " exit " + std::to_string(download.status) + ";";
        if (Count(download.out, c.message) != 1) problems += " no message;";
        // The 10 s bound, the start and the first sector, on a machine busy with other tests.
        if (took > std::chrono::seconds(20)) problems += " took too long;";
        // A server numbers its rows itself (a number is spent by a rolled-back insert too): the
        // rows' own columns are compared, without that number.
        const auto rows = [](const DatabaseChoice& database, const std::string& sql) {
            std::vector<std::string> found = QueryRows(database, sql);
            if (HomeEngine() == SqlEngineKind::PostgreSQL) {
                for (std::string& row : found) row.erase(0, row.find('|'));
            }
            return found;
        };
        for (const std::string table : {"TripLog", "TripFlow"}) {
            const std::string key = table == "TripLog" ? "ID" : "tripID";
            if (rows(home.Database(), "SELECT * FROM " + table + " ORDER BY rowid") !=
                rows(imported.Database(), "SELECT * FROM " + table + " WHERE " + key + " = 1 ORDER BY rowid")) {
                problems += " " + table + " is not the first trip's;";
            }
        }
        return problems.empty() ? problems : problems + "\n" + download.out;
    };
    std::vector<std::future<std::string>> runs;
    for (const Case& c : cases) runs.push_back(std::async(std::launch::async, run, std::cref(c)));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(runs[i].get(), "") << cases[i].name;
}

// A logger may log up to 100 PIDs (more than the 84 the trip's PID list once held): such trips
// download and import whole, every sample with the data of every PID.
TEST(DownloadCommandTest, TripsOfNinetyAndAHundredPidsDownloadAndImportWhole) {
    // PIDs of one and two bytes first, then a few longer ones; 0x0C, 0x0D and 0x10 among them.
    const std::string pids =
        "04,05,06,07,08,09,0A,0B,0D,0E,0F,11,12,13,1C,1D,1E,2C,2D,2E,2F,30,33,45,46,47,48,49,4A,4B,4C,51,52,"
        "5A,5B,5C,5F,61,62,7D,7E,8D,8E,02,03,0C,10,14,15,16,17,18,19,1A,1B,1F,21,22,23,31,32,3C,3D,3E,3F,42,"
        "43,44,4D,4E,53,54,55,56,57,58,59,5D,5E,63,65,9E,A2,67,6F,00,01,20,24,25,26,27,28,29,2A,2B,34,35,36,37";
    const std::pair<size_t, size_t> lists[] = {{90, 149}, {100, 189}};  // PIDs, bytes of a sample
    for (const auto& [count, sampleBytes] : lists) {
        SCOPED_TRACE(count);
        TempDir folder;
        LoggerSimProcess logger(folder.path(),
                                {"--trips", "2", "--seed", "5", "--pids", pids.substr(0, 3 * count - 1)});
        ASSERT_TRUE(logger.Ready());
        Home home;
        const CommandRun download =
            home.Cli("download --port " + Quoted(logger.Link()) + " --vehicle Van --driver Ann");
        ASSERT_EQ(download.status, 0) << download.out;
        EXPECT_NE(download.out.find("Saved 2 new trips; 0 were stored before."), std::string::npos) << download.out;
        EXPECT_EQ(QueryRows(home.Database(), "SELECT DISTINCT length(DataFlowList) FROM TripLog"),
                  std::vector<std::string>{std::to_string(3 * count)});

        Home imported;
        const CommandRun import = imported.Cli("import " + Quoted(logger.FlashFile()) + " --vehicle Van --driver Ann");
        ASSERT_EQ(import.status, 0) << import.out;
        for (const char* table : kTripTables) {
            EXPECT_EQ(QueryRows(home.Database(), table), QueryRows(imported.Database(), table)) << table;
        }
        // Every sample whole: the data of all its PIDs.
        EXPECT_EQ(QueryRows(home.Database(), "SELECT DISTINCT length(Flow) FROM TripFlow"),
                  std::vector<std::string>{std::to_string(3 * sampleBytes)});
        EXPECT_GT(std::stoi(QueryRows(home.Database(), "SELECT count(*) FROM TripFlow").at(0)), 100);
    }
}

// A port another program holds is busy, not a disconnected device.
TEST(DownloadCommandTest, BusyPortSaysItIsBusy) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "1"});
    ASSERT_TRUE(logger.Ready());
    CSerialPort holder;
    ASSERT_TRUE(holder.Open(logger.Link(), kDeviceBaudRate).ok());
    Home home;
    const CommandRun run = home.Cli("download --port " + Quoted(logger.Link()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("the port " + logger.Link() + " is busy: another program has it open"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("Device Disconnected"), std::string::npos) << run.out;
}

TEST(DownloadCommandTest, LoggerWithoutTripsHasNoDataToDownload) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "0"});
    ASSERT_TRUE(logger.Ready());
    Home home;
    const CommandRun run = home.Cli("download --port " + Quoted(logger.Link()));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("No data found in the device!"), std::string::npos) << run.out;
}

TEST(DownloadCommandTest, UnpluggedLoggerEndsTheDownloadSoonAndOnlyWholeTripsAreStored) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "5", "--seed", "3", "--disconnect-after", "160000"});
    ASSERT_TRUE(logger.Ready());
    Home home;
    const auto start = std::chrono::steady_clock::now();
    const CommandRun run = home.Cli("download --port " + Quoted(logger.Link()) + " --vehicle Van --driver Ann");
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("The device stopped sending. The download is incomplete."), std::string::npos) << run.out;
    EXPECT_LT(took, std::chrono::seconds(9)) << "ended by the silence limit, not by the lost port";
    // The trips stored are the first ones of the flash, each whole.
    Home imported;
    ASSERT_EQ(imported.Cli("import " + Quoted(logger.FlashFile()) + " --vehicle Van --driver Ann").status, 0);
    const int stored = home.TripCount();
    EXPECT_GE(stored, 1);
    EXPECT_LT(stored, 5);
    const std::string firstTrips = " WHERE tripID <= " + std::to_string(stored) + " ORDER BY rowid";
    EXPECT_EQ(QueryRows(home.Database(), kTripTables[0]),
              QueryRows(imported.Database(), "SELECT * FROM TripLog WHERE ID <= " + std::to_string(stored)));
    EXPECT_EQ(QueryRows(home.Database(), kTripTables[1]),
              QueryRows(imported.Database(), "SELECT tripID, Speed, Flow FROM TripFlow" + firstTrips));
}

}  // namespace
}  // namespace odrik::test
