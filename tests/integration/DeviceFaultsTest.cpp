// odrik-cli's device commands against a simulated logger that fails in each of its ways: the
// message keeps the exchange's own text and names the cause after it, and the command fails.
#include <gtest/gtest.h>

#include "LoggerSimProcess.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

TEST(DeviceFaultsTest, EachFailedExchangeNamesItsCause) {
    struct Case {
        const char* name;
        std::vector<std::string> faults;
        const char* command;
        const char* said;
    };
    // 6 bytes: the presence probe's answer; what follows it is the setting's.
    const Case cases[] = {
        {"silence",
         {"--silence-after", "6"},
         "device led on",
         "Invalid data! Failed to process the data! (no answer within 3 s)"},
        {"refusal",
         {"--refuse", "12"},
         "device led on",
         "Invalid data! Failed to process the data! (the logger refused the command)"},
        {"unplugged",
         {"--disconnect-after", "6"},
         "device led on",
         "Invalid data! Failed to process the data! (the device is no longer connected)"},
        {"clear refused",
         {"--refuse", "02"},
         "device clear --yes",
         "Failed to clear! (the logger refused the command)"},
        // The boot loader leaves EnterUserMode unanswered.
        {"boot loader stays",
         {"--boot", "--refuse", "80"},
         "device led on",
         "Failed to enter user mode! (no answer within 1 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        LoggerSimProcess logger(folder.path(), c.faults);
        ASSERT_TRUE(logger.Ready());
        TempDir home;
        WritePortsSetting(home.path(), logger.Link());
        const CommandRun run = RunCommand(CliOn(home.path()) + " " + c.command + " 2>&1");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    }
}

}  // namespace
}  // namespace odrik::test
