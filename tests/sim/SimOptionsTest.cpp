/*
 * Tests ParseSimOptions with one command line carrying every serve option, checking the fields
 * each one sets, then with the write-trips subcommand. A table of bad command lines must each fail
 * with error text containing a given reason. Parse resets the options before each call so no field
 * carries over from an earlier case.
 */
#include <gtest/gtest.h>

#include "SimOptions.h"

namespace odrik::sim {
namespace {

bool Parse(const std::vector<std::string>& arguments, SimOptions& options, std::string& error) {
    options = SimOptions{};
    return ParseSimOptions(arguments, options, error);
}

TEST(SimOptions, ReadsEveryOption) {
    SimOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--link",
                       "/tmp/port",
                       "--state",
                       "/tmp/s",
                       "--boot",
                       "--pace",
                       "--trips",
                       "7",
                       "--seed",
                       "99",
                       "--pids",
                       "01,0C,0d",
                       "--serial",
                       "SN00000001",
                       "--capacity",
                       "64",
                       "--flash-image",
                       "a.dat",
                       "--bad-page",
                       "2:5",
                       "--bad-page",
                       "0:0:3",
                       "--refuse",
                       "0E",
                       "--refuse",
                       "0x80:2",
                       "--status-value",
                       "2:4",
                       "--clear-delay",
                       "45000",
                       "--clear-never",
                       "--silence-after",
                       "100",
                       "--disconnect-after",
                       "5000",
                       "--firmware-nak",
                       "3",
                       "--firmware-silent",
                       "2:3",
                       "--firmware-answer",
                       "4:55"},
                      options, error))
        << error;
    // With no subcommand the action is Serve.
    EXPECT_EQ(options.action, SimOptions::Action::Serve);
    EXPECT_EQ(options.linkPath, "/tmp/port");
    EXPECT_EQ(options.stateFolder, "/tmp/s");
    EXPECT_TRUE(options.startInBootLoader);
    EXPECT_TRUE(options.pace);
    EXPECT_EQ(options.trips, 7);
    EXPECT_EQ(options.seed, 99u);
    // PID values are read as hex in either case: "0d" gives 0x0D.
    EXPECT_EQ(options.pids, (std::vector<uint8_t>{0x01, 0x0C, 0x0D}));
    EXPECT_EQ(options.serialNumber, "SN00000001");
    EXPECT_EQ(options.capacitySectors, 64u);
    EXPECT_EQ(options.flashImage, "a.dat");
    const FaultPlan& f = options.faults;
    ASSERT_EQ(f.badPages.size(), 2u);
    // "2:5" is sector 2, page 5 with no count, which means kAlways; "0:0:3" adds a count of 3.
    EXPECT_EQ(f.badPages[0].sector, 2u);
    EXPECT_EQ(f.badPages[0].page, 5u);
    EXPECT_EQ(f.badPages[0].times, kAlways);
    EXPECT_EQ(f.badPages[1].times, 3);
    ASSERT_EQ(f.refusals.size(), 2u);
    // "0E" parses as hex without a prefix, and "0x80:2" parses with one, plus a count.
    EXPECT_EQ(f.refusals[0].command, 0x0E);
    EXPECT_EQ(f.refusals[1].command, 0x80);
    EXPECT_EQ(f.refusals[1].times, 2);
    // "2:4" is the value 2, sent 4 times.
    EXPECT_EQ(f.statusValue, 2);
    EXPECT_EQ(f.statusTimes, 4);
    EXPECT_EQ(f.clearDelayMs, 45000);
    EXPECT_TRUE(f.clearNever);
    EXPECT_EQ(f.silenceAfterBytes, 100u);
    EXPECT_EQ(f.disconnectAfterBytes, 5000u);
    using Fault = FaultPlan::FirmwareBlockFault;
    ASSERT_EQ(f.firmwareFaults.size(), 3u);
    // "3" alone names block 3 with a count of 1.
    EXPECT_EQ(f.firmwareFaults[0].kind, Fault::Kind::Nak);
    EXPECT_EQ(f.firmwareFaults[0].block, 3u);
    EXPECT_EQ(f.firmwareFaults[0].times, 1);
    EXPECT_EQ(f.firmwareFaults[1].kind, Fault::Kind::Silent);
    // "2:3" gives a count of 3.
    EXPECT_EQ(f.firmwareFaults[1].times, 3);
    EXPECT_EQ(f.firmwareFaults[2].kind, Fault::Kind::Answer);
    EXPECT_EQ(f.firmwareFaults[2].block, 4u);
    // The answer after the colon is hex: "55" gives 0x55.
    EXPECT_EQ(f.firmwareFaults[2].answer, 0x55);

    ASSERT_TRUE(Parse({"write-trips", "out.dat", "--trips", "2"}, options, error)) << error;
    EXPECT_EQ(options.action, SimOptions::Action::WriteTrips);
    // The word after write-trips is the output file.
    EXPECT_EQ(options.tripFile, "out.dat");
    EXPECT_EQ(options.trips, 2);
    ASSERT_TRUE(Parse({"write-trips", "out.dat", "--days", "28", "--last-start", "2026-12-16T07:45"}, options, error))
        << error;
    EXPECT_EQ(options.days, 28);
    // The start time is read to the minute, with seconds set to 0.
    EXPECT_EQ(options.lastStart, (DeviceTime{2026, 12, 16, 7, 45, 0}));
    ASSERT_TRUE(Parse({"--status-value", "3", "--link", "p", "--state", "s"}, options, error));
    // A status value without a count is sent once.
    EXPECT_EQ(options.faults.statusTimes, 1);
}

TEST(SimOptions, RejectsMistakesWithAReason) {
    const struct {
        std::vector<std::string> arguments;
        const char* reason;
    } cases[] = {
        {{"--state", "s"}, "--link PATH and --state DIR"},
        {{"--link", "p", "--state", "s", "--trips"}, "--trips needs a value"},
        {{"--link", "p", "--state", "s", "--trips", "-1"}, "bad value for --trips"},
        {{"--link", "p", "--state", "s", "--bad-page", "3"}, "bad value for --bad-page"},
        {{"--link", "p", "--state", "s", "--bad-page", "1:2:3:4"}, "bad value for --bad-page"},
        {{"--link", "p", "--state", "s", "--refuse", "XYZ"}, "bad value for --refuse"},
        {{"--link", "p", "--state", "s", "--serial", "TOO-LONG-SERIAL"}, "bad value for --serial"},
        {{"--link", "p", "--state", "s", "--capacity", "0"}, "bad value for --capacity"},
        {{"--link", "p", "--state", "s", "--pids", ""}, "bad value for --pids"},
        {{"--link", "p", "--state", "s", "--firmware-nak", "0"}, "bad value for --firmware-nak"},
        {{"--link", "p", "--state", "s", "--firmware-answer", "2"}, "bad value for --firmware-answer"},
        {{"--link", "p", "--state", "s", "--colour"}, "unknown option \"--colour\""},
        {{"write-trips"}, "write-trips needs"},
        {{"write-trips", "a.dat", "--last-start", "2026-02-30T07:45"}, "bad value for --last-start"},
        {{"write-trips", "a.dat", "--last-start", "2026-12-16 07:45"}, "bad value for --last-start"},
        {{"write-trips", "a.dat", "--days", "0"}, "bad value for --days"},
        {{"write-trips", "--trips", "2"}, "write-trips needs"},
    };
    // Each case gets fresh options and error text, and the reason is matched as a substring.
    for (const auto& c : cases) {
        SimOptions options;
        std::string error;
        // Every command line must fail and say why. The causes are a missing --state, a value that
        // is absent, negative, zero, too long, malformed or not hex, an unknown option,
        // write-trips with no file or with an option where the file should be, and a start time
        // that is not a real date or lacks the T.
        EXPECT_FALSE(Parse(c.arguments, options, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace odrik::sim
