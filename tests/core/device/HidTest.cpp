// The logger's HID interface: finding it, its arrival and removal (paths compared without regard to
// letter case), and the firmware flash over feature reports on a scripted transport.
#include <gtest/gtest.h>

#include "FakeHidTransport.h"
#include "core/device/HidDevice.h"
#include "core/device/HidFlash.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// The first interface has other IDs, and the logger at hidraw1 refuses to open. Only hidraw2
// appears in `opened`, because the fake records successful opens only.
TEST(HidDeviceTest, FindsTheLoggerAmongOtherInterfaces) {
    FakeHidTransport transport;
    transport.interfaces.push_back({{"/dev/hidraw0", 0x046D, 0xC52B}});
    transport.AddLogger("/dev/hidraw1");
    transport.interfaces.back().opens = false;  // skipped
    transport.AddLogger("/dev/hidraw2");
    HidDevice hid(transport);
    ASSERT_TRUE(hid.Find());
    EXPECT_EQ(hid.path(), "/dev/hidraw2");
    EXPECT_TRUE(hid.present());
    EXPECT_EQ(transport.opened, std::vector<std::string>{"/dev/hidraw2"});
}

TEST(HidDeviceTest, ArrivalAndRemovalFollowTheLoggersPathWhateverItsLetterCase) {
    FakeHidTransport transport;
    HidDevice hid(transport);
    // Another device arrives while the logger is absent: nothing changes.
    transport.interfaces.push_back({{"/dev/hidraw0", 0x046D, 0xC52B}});
    // `OnArrival` answers true only when it opens the logger.
    EXPECT_FALSE(hid.OnArrival("/dev/hidraw0"));
    EXPECT_TRUE(hid.path().empty());
    EXPECT_FALSE(hid.present());

    transport.AddLogger("/dev/HIDRAW3");
    EXPECT_TRUE(hid.OnArrival("/dev/HIDRAW3"));
    EXPECT_TRUE(hid.present());
    // A second arrival while the handle is valid does nothing.
    EXPECT_FALSE(hid.OnArrival("/dev/hidraw3"));
    EXPECT_EQ(transport.opened.size(), 1u);

    EXPECT_FALSE(hid.OnRemoval("/dev/hidraw0"));  // not the logger
    EXPECT_TRUE(hid.present());
    // The handle was opened under "/dev/HIDRAW3", yet the lower-case path still matches.
    EXPECT_TRUE(hid.OnRemoval("/dev/hidraw3"));  // the same interface in other letters
    EXPECT_FALSE(hid.present());
    EXPECT_TRUE(hid.path().empty());
    EXPECT_FALSE(hid.OnRemoval("/dev/hidraw3"));  // already gone
}

class HidFlashTest : public testing::Test {
protected:
    // Each test starts with the logger at hidraw1 already found and open.
    HidFlashTest() {
        transport.AddLogger("/dev/hidraw1");
        EXPECT_TRUE(hid.Find());
    }

    // Image byte i holds i + 1 modulo 256. Bytes 64 to 69 hold 65 to 70, so the last block of a
    // 70-byte image is easy to check.
    HidFlashOutcome Flash(size_t size, const std::function<void(size_t, size_t)>& progress = {},
                          const std::stop_token& stop = {}) {
        std::string image(size, '\0');
        for (size_t i = 0; i < size; ++i) image[i] = static_cast<char>(i + 1);
        WriteFile(folder.File("image.bin"), image);
        return FlashOverHid(hid, reporter, folder.File("image.bin"), progress, stop);
    }

    std::vector<std::string> Said() const {
        std::vector<std::string> texts;
        for (const auto& message : reporter.messages) texts.push_back(message.text);
        return texts;
    }

    TempDir folder;
    FakeHidTransport transport;
    // This is declared after `transport` because it is built from it, and members are built in
    // declaration order.
    HidDevice hid{transport};
    RecordingReporter reporter;
};

TEST_F(HidFlashTest, ImageGoesAsThirtyTwoByteBlocksAtTheirAddresses) {
    // 70 bytes make three blocks of 32, the last holding 6 bytes.
    ASSERT_EQ(Flash(70), HidFlashOutcome::kDone);
    ASSERT_EQ(transport.sent.size(), 3u);
    for (size_t block = 0; block < 3; ++block) {
        const std::vector<uint8_t>& report = transport.sent[block];
        ASSERT_EQ(report.size(), 40u);
        EXPECT_EQ((std::vector<uint8_t>(report.begin(), report.begin() + 6)),
                  (std::vector<uint8_t>{0x01, 0x5A, 0x24, 0x1D, 0x00, static_cast<uint8_t>(block * 32)}));
        unsigned sum = 0;
        for (size_t i = 1; i <= 37; ++i) sum += report[i];
        // The check byte is the low byte of the sum of bytes 1 to 37, so the report ID is outside
        // it.
        EXPECT_EQ(report[38], sum & 0xFF);
        EXPECT_EQ(report[39], 0);
    }
    const std::vector<uint8_t>& last = transport.sent[2];
    // Bytes past the image end are zero-filled.
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(last[6 + i], i < 6 ? 65 + i : 0) << i;
    // One feature read was made per block.
    EXPECT_EQ(transport.reads, 3);
    EXPECT_EQ(Said(), std::vector<std::string>{"Update fireware complete!\r\n"});
}

TEST_F(HidFlashTest, EachReportHasThreeAttempts) {
    struct Case {
        std::deque<bool> results;
        HidFlashOutcome outcome;
        size_t writes;
        std::string message;
    };
    // A 40-byte image makes two blocks. The first case fails block 1 twice and succeeds on the
    // third try, and block 2 takes the fake's default success: 4 writes. The second fails block 1
    // three times and stops: 3 writes. The third succeeds on block 1 and fails block 2 three
    // times: 4 writes. Block numbers in the messages count from 1.
    const Case cases[] = {
        {{false, false, true}, HidFlashOutcome::kDone, 4, "Update fireware complete!\r\n"},
        {{false, false, false},
         HidFlashOutcome::kFailed,
         3,
         "Can't find update fireware! (failed at block 1 after 3 attempts)"},
        {{true, false, false, false},
         HidFlashOutcome::kFailed,
         4,
         "Can't find update fireware! (failed at block 2 after 3 attempts)"},
    };
    for (const Case& c : cases) {
        transport.sent.clear();
        reporter.messages.clear();
        // Each case sets its own script, since the previous case may have used up or left entries.
        transport.sendResults = c.results;
        EXPECT_EQ(Flash(40), c.outcome);
        EXPECT_EQ(transport.sent.size(), c.writes);
        EXPECT_EQ(Said(), std::vector<std::string>{c.message});
    }
}

TEST_F(HidFlashTest, ImageThatWouldWrapTheAddressesIsRefusedBeforeAnythingIsSent) {
    // 65537 bytes need 2049 blocks, one more than 16-bit addresses at 32 bytes a block can reach.
    EXPECT_EQ(Flash(65537), HidFlashOutcome::kTooLarge);
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_NE(Said()[0].find("65537 bytes"), std::string::npos);

    // The largest image fills the 16-bit addresses exactly.
    EXPECT_EQ(Flash(65536), HidFlashOutcome::kDone);
    ASSERT_EQ(transport.sent.size(), 2048u);
    // 65536 bytes are 2048 blocks, and the last starts at 2047 × 32 = 65504 = 0xFFE0.
    EXPECT_EQ(transport.sent.back()[4], 0xFF);
    EXPECT_EQ(transport.sent.back()[5], 0xE0);
}

// Each way there is nothing to flash says its own cause after the message.
TEST_F(HidFlashTest, EachFailureBeforeTheFirstBlockSaysItsCause) {
    // Each step hits a different cause: an empty image, an unreadable file, no logger, and a
    // logger that cannot be opened.
    EXPECT_EQ(Flash(0), HidFlashOutcome::kFailed);
    EXPECT_EQ(FlashOverHid(hid, reporter, folder.File("missing.bin")), HidFlashOutcome::kFailed);
    // Removal drops the handle, but the interface stays in the transport's list.
    EXPECT_TRUE(hid.OnRemoval("/dev/hidraw1"));
    EXPECT_EQ(Flash(64), HidFlashOutcome::kFailed);
    // The failed open gives EACCES, and the flash message carries the system's text for it.
    transport.interfaces.back().opens = false;  // present again, but closed to this user
    EXPECT_FALSE(hid.Find());
    EXPECT_EQ(Flash(64), HidFlashOutcome::kFailed);
    EXPECT_TRUE(transport.sent.empty());
    EXPECT_EQ(Said(),
              (std::vector<std::string>{
                  "Can't find update fireware! (the image file " + folder.File("image.bin") + " is empty)",
                  "Can't find update fireware! (the image file " + folder.File("missing.bin") + " cannot be read)",
                  "Can't find update fireware! (no logger found on USB HID)",
                  "Can't find update fireware! (no access to /dev/hidraw1: Permission denied)"}));
}

TEST_F(HidFlashTest, ProgressCountsBlocksAndAStopTakesEffectBeforeTheNextBlock) {
    std::stop_source cancel;
    std::vector<std::pair<size_t, size_t>> steps;
    // 300 bytes make 10 blocks. Progress comes after each block is sent, so a stop requested after
    // block 5 keeps block 6 from being sent.
    const auto progress = [&](size_t sent, size_t blocks) {
        steps.emplace_back(sent, blocks);
        if (sent == 5) cancel.request_stop();
    };
    EXPECT_EQ(Flash(300, progress, cancel.get_token()), HidFlashOutcome::kStopped);
    EXPECT_EQ(steps, (std::vector<std::pair<size_t, size_t>>{{1, 10}, {2, 10}, {3, 10}, {4, 10}, {5, 10}}));
    EXPECT_EQ(transport.sent.size(), 5u);
    EXPECT_EQ(Said(), std::vector<std::string>{"The update was cancelled after 5 of 10 blocks. The logger keeps no "
                                               "program until an update completes."});
}

}  // namespace
}  // namespace odrik::test
