// The device events odrik-cli records in the activity log as it works a simulated logger: a
// download that stores trips, a clock set and a memory clear, each under the logger's serial
// number; a download that stores nothing new and an import record nothing.
#include <gtest/gtest.h>

#include "LoggerSimProcess.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

TEST(ActivityEventsTest, DownloadsClockSetsAndClearsAreLoggedUnderTheLoggersSerialNumber) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "2", "--seed", "5"});
    ASSERT_TRUE(logger.Ready());
    TempDir home;
    WritePortsSetting(home.path(), logger.Link());
    const auto cli = [&home](const std::string& arguments) {
        return RunCommand(CliOn(home.path()) + " " + arguments + " 2>&1");
    };
    const auto events = [&home] {
        return QueryRows(HomeDatabase(home.path()), "SELECT iActive, Device FROM ActivityLog ORDER BY ID");
    };

    const CommandRun info = cli("device info");
    ASSERT_EQ(info.status, 0) << info.out;
    ASSERT_EQ(cli("download --vehicle Van --driver Ann").status, 0);
    const std::vector<std::string> afterDownload = events();
    ASSERT_EQ(afterDownload.size(), 1u);
    const std::string serial = afterDownload[0].substr(2);
    EXPECT_EQ(afterDownload[0].substr(0, 2), "3|");
    EXPECT_FALSE(serial.empty() || serial == "NULL");
    EXPECT_NE(info.out.find(serial), std::string::npos) << info.out;

    ASSERT_EQ(cli("download --vehicle Van --driver Ann").status, 0);  // nothing new stored
    ASSERT_EQ(cli("import '" + logger.FlashFile() + "'").status, 0);  // a file, not a device
    EXPECT_EQ(events().size(), 1u);

    ASSERT_EQ(cli("device clock --set").status, 0);
    ASSERT_EQ(cli("--yes device clear").status, 0);
    EXPECT_EQ(events(), (std::vector<std::string>{"3|" + serial, "5|" + serial, "6|" + serial}));

    const CommandRun listed = cli("activities --from 1900-01-01 --to 2100-12-31");
    ASSERT_EQ(listed.status, 0) << listed.out;
    for (const char* name : {"Data downloaded", "date or time altered", "Cleared memory"}) {
        EXPECT_NE(listed.out.find(name), std::string::npos) << listed.out;
    }
}

}  // namespace
}  // namespace odrik::test
