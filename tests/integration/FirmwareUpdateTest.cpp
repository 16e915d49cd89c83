// The serial firmware update of this process against the boot loader of odrik-logger-sim: what the
// boot loader keeps, the announced sizes, the answers 00, none and an abnormal byte; and
// `odrik-cli device update` as a user runs it. The three-second answer windows run on a port whose
// clock goes faster than the wall clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "LoggerSimProcess.h"
#include "SimulatorPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/FirmwareUpdate.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// Update sets this factor on the port, and Plug sets it back to 1, so connecting runs at
// wall-clock pace and only the update itself runs on the faster clock.
constexpr int kFastFactor = 10;

// Builds a repeatable image from i * 13 + i / 256, cut to a byte. The i / 256 term shifts each
// 256-byte stretch: i = 256 gives 3329, whose low byte is 1, not 0. Without it every stretch would
// repeat, and a block stored in the wrong place could go unnoticed.
std::string Image(size_t size) {
    std::string image(size, '\0');
    for (size_t i = 0; i < size; ++i) image[i] = static_cast<char>(i * 13 + i / 256);
    return image;
}

// The frame expected to announce the image size: 55 AA, the byte 84, the size high byte then low
// byte, an XOR of those five bytes, then 03. For 1000 bytes the size bytes are 03 E8.
std::vector<uint8_t> StartFlashFrame(uint8_t high, uint8_t low) {
    return {0x55, 0xAA, 0x84, high, low, static_cast<uint8_t>(0x55 ^ 0xAA ^ 0x84 ^ high ^ low), 0x03};
}

// Each test plugs its own simulator through Plug, then runs Update. The port records every frame
// written, and the link talks through that port. The logger is optional so a case can reset it and
// plug a fresh one.
class FirmwareUpdateTest : public testing::Test {
protected:
    // Starts the logger in its boot loader (or not) and connects to it.
    void Plug(std::vector<std::string> options, bool bootLoader = true) {
        // options is taken by value, so adding --boot leaves the caller's vector unchanged.
        if (bootLoader) options.push_back("--boot");
        port.SetFactor(1);
        logger.emplace(folder.path(), options);
        ASSERT_TRUE(logger->Ready());
        // The lock is held across ConnectTo, which takes it as an argument.
        auto lock = link.LockPort();
        ASSERT_TRUE(link.ConnectTo(lock, logger->Link()));
        // This confirms the simulator came up in the mode asked for before any update is tried.
        ASSERT_EQ(link.inBootMode(), bootLoader);
    }

    FirmwareUpdateResult Update(size_t size) {
        image = Image(size);
        WriteFile(folder.File("image.bin"), image);
        // lines is cleared on each run, so it holds only the latest update's log.
        lines.clear();
        FirmwareUpdateSink sink;
        sink.log = [this](const std::string& line) { lines.push_back(line); };
        port.SetFactor(kFastFactor);
        return UpdateFirmware(link, reporter, folder.File("image.bin"), sink);
    }

    // Matches whole frames as written, not byte runs spread over several writes.
    bool Wrote(const std::vector<uint8_t>& frame) const {
        const auto written = port.Written();
        return std::find(written.begin(), written.end(), frame) != written.end();
    }

    TempDir folder;
    std::optional<LoggerSimProcess> logger;
    FastClockPort port;
    // The port list offers the current logger's link, or "" when none is plugged.
    // NeedsTheLoggerConnectedAndInItsBootLoader checks in that state.
    DeviceLink link{port, [this] { return std::vector<std::string>{logger ? logger->Link() : ""}; }};
    LockedReporter reporter;
    std::string image;
    std::vector<std::string> lines;
};

TEST_F(FirmwareUpdateTest, BootLoaderKeepsTheWholeImageAnnouncedWithItsSize) {
    struct Case {
        size_t size;
        uint8_t high, low;
        uint32_t blocks;
    };
    // The size goes big-endian into the frame, and blocks is the size over 256, rounded up. 1000
    // gives 03 E8 and 4 blocks (3 × 256 = 768, plus 232). 40000 gives 9C 40 and 157 blocks. 65535
    // gives FF FF and 256 blocks.
    for (const Case& c : {Case{1000, 0x03, 0xE8, 4}, Case{40000, 0x9C, 0x40, 157}, Case{65535, 0xFF, 0xFF, 256}}) {
        SCOPED_TRACE(c.size);
        Plug({});
        const FirmwareUpdateResult done = Update(c.size);
        EXPECT_TRUE(done.result);
        EXPECT_TRUE(done.confirmed);
        EXPECT_EQ(done.blockCount, c.blocks);
        std::vector<uint32_t> eachOnce(c.blocks);
        // Expected: blocks 1 to blocks, each sent exactly once and in order, with no resend.
        for (uint32_t block = 0; block < c.blocks; ++block) eachOnce[block] = block + 1;
        EXPECT_EQ(done.sentBlocks, eachOnce);
        EXPECT_TRUE(Wrote(StartFlashFrame(c.high, c.low)));
        EXPECT_EQ(ReadFile(logger->FirmwareFile()), image);
        EXPECT_EQ(reporter.Said().back(), "Update Done!");
        // After a good update the link is back on its idle command.
        EXPECT_EQ(link.currentCommand(), kIdleCommand);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "The image has been read completely.");
        // Stops this simulator so the next case's Plug starts a fresh one.
        logger.reset();
    }
}

TEST_F(FirmwareUpdateTest, ImageOverTheSixteenBitSizeIsRefusedBeforeAnythingIsSent) {
    Plug({});
    // Counts the frames written while connecting. An unchanged count after Update means no frame
    // at all went out for the oversized image.
    const size_t probes = port.Written().size();
    // 65536 is one past the largest size the two size bytes can carry.
    const FirmwareUpdateResult done = Update(65536);
    EXPECT_FALSE(done.result);
    EXPECT_EQ(port.Written().size(), probes);
    EXPECT_EQ(reporter.Said(),
              std::vector<std::string>{"The image is too large: 65536 bytes; the boot loader takes at most 65535."});
}

TEST_F(FirmwareUpdateTest, BlockAnswersDecideResendFailureAndEnd) {
    struct Case {
        std::vector<std::string> fault;
        bool result;
        std::vector<uint32_t> sentBlocks;
        std::string lastMessage;
    };
    const Case cases[] = {
        // 00 twice, then 01: the block goes three times and counts once.
        {{"--firmware-nak", "1:2"}, true, {1, 1, 1, 2, 3, 4}, "Update Done!"},
        // Two lost blocks are sent again; the third time-out in a row ends it.
        {{"--firmware-silent", "2:2"}, true, {1, 2, 2, 2, 3, 4}, "Update Done!"},
        {{"--firmware-silent", "2:3"}, false, {1, 2, 2, 2}, "Failed to update!"},
        // A block never taken goes eleven times (ten resends), then the update ends naming it.
        {{"--firmware-nak", "2:1000000"},
         false,
         {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
         "Failed to update! The boot loader did not take block 2, sent again 10 times."},
        // A last block answered AA without the rest of the confirmation: the image is not confirmed.
        {{"--firmware-answer", "4:AA"},
         true,
         {1, 2, 3, 4},
         "Failed to update! The boot loader did not confirm the image: it took 3 of 4 blocks."},
        // Anything but 00, 01 and AA ends it at once.
        {{"--firmware-answer", "2:55"}, false, {1, 2}, "Failed to update!"},
    };
    // Each case plugs its own logger, and Update clears lines, so after the loop lines hold only
    // the last case's log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault[0] + " " + c.fault[1]);
        Plug(c.fault);
        const FirmwareUpdateResult done = Update(1000);
        EXPECT_EQ(done.result, c.result);
        EXPECT_EQ(done.sentBlocks, c.sentBlocks);
        EXPECT_EQ(reporter.Said().back(), c.lastMessage);
        logger.reset();
    }
    // This relies on the answer-55 case being last in cases.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Abnormal reply 55 at block 2: the update is abandoned."),
              lines.end());
}

TEST_F(FirmwareUpdateTest, RefusedFlashClearIsReportedWhenItComes) {
    Plug({"--boot-refuse", "83"});
    const auto start = std::chrono::steady_clock::now();
    const FirmwareUpdateResult done = Update(1000);
    // Measured on the wall clock while the port runs at kFastFactor, so the refusal must end the
    // run well before any answer window runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "not after the 30 s window";
    EXPECT_FALSE(done.result);
    // No block is sent once the flash clear is refused.
    EXPECT_TRUE(done.sentBlocks.empty());
    EXPECT_EQ(reporter.Said(), std::vector<std::string>{"Failed to clear flash"});
}

TEST_F(FirmwareUpdateTest, NeedsTheLoggerConnectedAndInItsBootLoader) {
    // Before Plug there is no logger, so the link is offered only "" and the check fails as
    // disconnected. After a user-mode Plug, it fails for the mode. The reporter keeps both
    // messages in that order.
    EXPECT_FALSE(CheckUpdatePreconditions(link, reporter));
    Plug({}, false);
    EXPECT_FALSE(CheckUpdatePreconditions(link, reporter));
    EXPECT_EQ(reporter.Said(), (std::vector<std::string>{"Device Disconnected",
                                                         "In user mode! Please disconnect the device and retry."}));
}

TEST_F(FirmwareUpdateTest, BootLoaderVersionsAreRead) {
    Plug({});
    const auto versions = GetBootVersions(link);
    ASSERT_TRUE(versions);
    EXPECT_EQ(FormatVersion(versions->software), "V1.0");
    EXPECT_EQ(FormatVersion(versions->hardware), "V1.2");
}

// The home's Ports setting points at the simulator, so no --port is given. The check confirms the
// file kept, the progress line, and one ActivityLog row whose iActive is 7.
TEST(FirmwareUpdateCommandTest, UpdatesWithProgressAndRecordsTheUpdate) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--boot"});
    ASSERT_TRUE(logger.Ready());
    TempDir home;
    WritePortsSetting(home.path(), logger.Link());
    const std::string image = Image(1000);
    WriteFile(folder.File("new.bin"), image);
    const CommandRun run = RunCommand(CliOn(home.path()) + " device update '" + folder.File("new.bin") + "' 2>&1");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("boot loader\tV1.0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("block 4 of 4"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Update Done!"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(logger.FirmwareFile()), image);
    EXPECT_EQ(QueryRows(HomeDatabase(home.path()), "SELECT iActive FROM ActivityLog"), std::vector<std::string>{"7"});
}

// `odrik-cli device update` against boot loaders that fail in every way: each run ends by itself with
// its message, "Update Done!" only when the boot loader kept the whole image, exit 0 and an
// activity row only then. The cases run at once, each against its own logger, since several wait
// out their answer windows.
TEST(FirmwareUpdateCommandTest, BootLoaderFaultsEndTheUpdateWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> fault;
        const char* message;
    };
    const Case cases[] = {
        {"00 for ever", {"--firmware-nak", "2:1000000"}, "The boot loader did not take block 2, sent again 10 times."},
        {"00 as an answer byte for ever",
         {"--firmware-answer", "5:00:1000000"},
         "The boot loader did not take block 5, sent again 10 times."},
        {"AA on the last block", {"--firmware-answer", "40:AA"}, "did not confirm the image: it took 39 of 40 blocks."},
        {"clear refused", {"--boot-refuse", "83"}, "Failed to clear flash"},
        {"silence", {"--firmware-silent", "3:1000000"}, "Failed to update!"},
        {"unplugged", {"--disconnect-after", "40"}, "Failed to update!"},
        {"no fault", {}, "Update Done!"},
    };
    // 10000 bytes make 40 blocks (39 × 256 = 9984, plus 16), so block 40 is the last one, named in
    // the AA case.
    const std::string image = Image(10000);  // 40 blocks
    // Returns problems as text rather than asserting inside a worker thread. An empty string means
    // the case passed, otherwise the command's output follows.
    const auto run = [&image](const Case& c) {
        TempDir folder;
        std::vector<std::string> options = {"--boot"};
        options.insert(options.end(), c.fault.begin(), c.fault.end());
        LoggerSimProcess logger(folder.path(), options);
        if (!logger.Ready()) return std::string("the simulator did not start");
        TempDir home;
        WriteFile(folder.File("new.bin"), image);
        const auto start = std::chrono::steady_clock::now();
        // The command names the port directly with --port, and the home has no Ports setting.
        const CommandRun update =
            RunCommand(TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '" + home.path() + "' device update --port '" +
                       logger.Link() + "' '" + folder.File("new.bin") + "' 2>&1");
        const auto took = std::chrono::steady_clock::now() - start;
        // "Update Done!" must appear exactly when the simulator's firmware file equals the image,
        // and any mismatch either way is reported.
        const bool done = update.out.find("Update Done!") != std::string::npos;
        const bool kept = ReadFile(logger.FirmwareFile()) == image;
        // A fresh home has one count row, so the expected values are the single texts "1" or "0".
        const auto activity = QueryRows(home.File("trip.db"), "SELECT count(*) FROM ActivityLog WHERE iActive = 7");
        std::string problems;
        if (update.out.find(c.message) == std::string::npos) problems += " no message;";
        if (done != kept)
            problems += " \"Update Done!\" said " + std::string(done ? "" : "not ") + "with the image kept " +
                        (kept ? "whole;" : "partly;");
        // Exit 0 only when the update is reported done, otherwise 1.
        if (update.status != (done ? 0 : 1)) problems += " exit " + std::to_string(update.status) + ";";
        if (activity != std::vector<std::string>{done ? "1" : "0"}) problems += " wrong activity rows;";
        if (took > std::chrono::seconds(20)) problems += " took too long;";
        return problems.empty() ? problems : problems + "\n" + update.out;
    };
    std::vector<std::future<std::string>> runs;
    // Cases are passed by reference. cases outlives every future, since each get below finishes
    // before the scope ends.
    for (const Case& c : cases) runs.push_back(std::async(std::launch::async, run, std::cref(c)));
    // Results are collected in case order. Each get waits for its run, so the slowest case sets
    // the test's length.
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(runs[i].get(), "") << cases[i].name;
}

}  // namespace
}  // namespace odrik::test
