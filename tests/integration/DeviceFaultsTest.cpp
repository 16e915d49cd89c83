// odrik-cli's device settings against a simulated logger that fails in each of its ways: the
// message keeps the exchange's own text and names the cause after it, and the command fails.
#include <gtest/gtest.h>

#include "LoggerSimProcess.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

TEST(DeviceFaultsTest, EachFailedSettingNamesItsCause) {
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        const char* said;
    };
    // 6 bytes: the presence probe's answer; what follows it is the setting's.
    const Case cases[] = {
        {"silence", {"--silence-after", "6"}, "Invalid data! Failed to process the data! (no answer within 3 s)"},
        {"refusal", {"--refuse", "12"}, "Invalid data! Failed to process the data! (the logger refused the command)"},
        {"unplugged",
         {"--disconnect-after", "6"},
         "Invalid data! Failed to process the data! (the device is no longer connected)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        LoggerSimProcess logger(folder.path(), c.faults);
        ASSERT_TRUE(logger.Ready());
        TempDir home;
        WritePortsSetting(home.path(), logger.Link());
        const CommandRun run =
            RunCommand(TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home.path() + "' device led on 2>&1");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace odrik::test
