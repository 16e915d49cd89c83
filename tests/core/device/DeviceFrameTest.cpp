/*
 * Checks the frame layer without any link. Builders fill a DeviceFrame and return the command
 * mark, and ReceivedFrame wraps raw bytes for CheckReplyFrame and the reply decoders. Page frames,
 * status replies, boot replies and firmware data blocks each have their own checks. The
 * CheckedReply helper asserts that a reply passes the frame check before any decoder sees it. A
 * decoder test therefore fails on a bad vector instead of passing because the frame was rejected
 * earlier.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeSerialLink.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceFrame.h"
#include "core/device/ReplyDecoders.h"

namespace odrik::test {
namespace {

// Copies the bytes the frame would put on the wire, including the report ID and padding of HID
// frames, so they can be compared with EXPECT_EQ.
std::vector<uint8_t> Sent(const DeviceFrame& frame) { return {frame.Bytes().begin(), frame.Bytes().end()}; }

DeviceFrame CheckedReply(const std::string& hex) {
    DeviceFrame frame = ReceivedFrame(Bytes(hex));
    EXPECT_TRUE(CheckReplyFrame(frame)) << hex;
    return frame;
}

// Application requests are 5A, LEN, the command, its arguments and the low byte of the sum of the
// earlier bytes, for example 5A+02+16 = 72 for GetSpeed. LEN counts the bytes after itself. Every
// builder returns its command byte as the mark.
TEST(DeviceFrameTest, BuildersGiveTheBytesOfTheProtocol) {
    const DeviceClock saturday{9, 5, 14, 7, 7, 3, 9};  // 2009-03-07 14:05:09
    struct Case {
        const char* name;
        std::function<uint8_t(DeviceFrame&)> build;
        const char* bytes;
        uint8_t marks;
    };
    const Case cases[] = {
        {"GetFlashNum", BuildGetFlashNum, "5A 02 00 5C", 0x00},
        {"GetSpeed", BuildGetSpeed, "5A 02 16 72", 0x16},
        {"ReadSector next", [](DeviceFrame& f) { return BuildReadSector(f, kSendNextSector); }, "5A 03 01 00 5E", 0x01},
        {"ReadSector after bad page", [](DeviceFrame& f) { return BuildReadSector(f, kSendAfterBadPage); },
         "5A 03 01 7F DD", 0x01},
        {"SetLoggedPids all",
         [](DeviceFrame& f) {
             return BuildSetLoggedPids(f, {true, {}});
         },
         "5A 03 10 FF 6C", 0x10},
        {"SetLoggedPids 01 0D",
         [](DeviceFrame& f) {
             // An explicit list sends a count and then the PIDs; LEN 05 covers the command, count,
             // two PIDs and checksum.
             return BuildSetLoggedPids(f, {false, {0x01, 0x0D}});
         },
         "5A 05 10 02 01 0D 7F", 0x10},
        {"SetClock", [&](DeviceFrame& f) { return BuildSetClock(f, saturday); }, "5A 09 04 09 05 14 07 07 03 09 A3",
         0x04},
        {"SetLed on", [](DeviceFrame& f) { return BuildSetLed(f, true); }, "5A 03 12 01 70", 0x12},
        {"SetAlarm off", [](DeviceFrame& f) { return BuildSetAlarm(f, false); }, "5A 03 11 00 6E", 0x11},
        {"SetResetCheckEngineLight on", [](DeviceFrame& f) { return BuildSetResetCheckEngineLight(f, true); },
         "5A 03 14 01 72", 0x14},
        {"EnterUserMode", BuildEnterUserMode, "55 AA 80 00 00 7F 03", 0x80},
        {"ProbeBootLoader", BuildGetBootVersions, "55 AA 82 00 00 7D 03", 0x82},
        {"ClearFlash", BuildClearFlash, "55 AA 83 00 00 7C 03", 0x83},
        {"StartFlash 40000", [](DeviceFrame& f) { return BuildStartFlash(f, 40000); }, "55 AA 84 9C 40 A7 03", 0x84},
    };
    for (const auto& c : cases) {
        DeviceFrame frame;
        frame.data.fill(0xEE);  // whatever the frame held before does not leak into the new one
        EXPECT_EQ(c.build(frame), c.marks) << c.name;
        EXPECT_EQ(Sent(frame), Bytes(c.bytes)) << c.name;
    }
}

// In HID mode the report ID 01 comes first and the report is zero-padded to kHidReportSize.
TEST(DeviceFrameTest, HidReportsCarryTheFrameAfterTheReportIdPaddedTo40Bytes) {
    DeviceFrame frame;
    frame.mode = FrameMode::kHid;
    BuildGetFlashNum(frame);
    std::vector<uint8_t> expected = Bytes("01 5A 02 00 5C");
    expected.resize(kHidReportSize, 0);
    EXPECT_EQ(Sent(frame), expected);

    // The firmware block fills offsets 0 to 38 exactly; its checksum covers offsets 1 to 37 only.
    std::vector<uint8_t> image(20, 0x11);
    ASSERT_EQ(BuildWriteFirmwareBlock(frame, 0x1234, image), command::kWriteFirmwareBlock);
    ASSERT_EQ(frame.length, 40);
    EXPECT_EQ(Sent(frame).at(0), 0x01);
    // LEN 0x24, command 1D, then the address 0x1234 high byte first. The image starts at offset 6,
    // leaving 32 image bytes before the checksum at offset 38.
    EXPECT_EQ(std::vector<uint8_t>(frame.data.begin() + 1, frame.data.begin() + 6), Bytes("5A 24 1D 12 34"));
    EXPECT_EQ(frame.data[6 + 19], 0x11);
    EXPECT_EQ(frame.data[6 + 20], 0x00);  // padded past the end of the image
    // The sum starts at offset 1, so the report ID is left out of it.
    unsigned sum = 0;
    for (int i = 1; i <= 37; ++i) sum += frame.data[i];
    EXPECT_EQ(frame.data[38], static_cast<uint8_t>(sum));
    EXPECT_EQ(frame.data[39], 0x00);

    // A frame that does not fit a report is not built at all.
    EXPECT_EQ(BuildSetLoggedPids(frame, {false, std::vector<uint8_t>(40, 0x0C)}), kIdleCommand);
    EXPECT_EQ(frame.length, 0);
    // 33 image bytes exceed the 32 that fit between the address and the checksum.
    EXPECT_EQ(BuildWriteFirmwareBlock(frame, 0, std::vector<uint8_t>(33, 0)), kIdleCommand);
}

// 120 PIDs are cut to 100. The length is 105 (100 plus 5A, LEN, command, count and checksum), LEN
// is 103 and the count byte is 100.
TEST(DeviceFrameTest, SetLoggedPidsSendsAtMostOneHundredPids) {
    DeviceFrame frame;
    BuildSetLoggedPids(frame, {false, std::vector<uint8_t>(120, 0x0C)});
    EXPECT_EQ(frame.length, 100 + 5);
    EXPECT_EQ(frame.data[1], 100 + 3);
    EXPECT_EQ(frame.data[3], 100);
}

// 100 has no two-digit BCD form, so nothing is built.
TEST(DeviceFrameTest, ClockValuesBeyondTwoDigitsAreNotSent) {
    DeviceFrame frame;
    EXPECT_EQ(BuildSetClock(frame, {0, 0, 0, 1, 1, 1, 100}), kIdleCommand);
    EXPECT_EQ(frame.length, 0);
}

// A reply must start with A5, hold at least as many bytes as LEN says, leave room for a code, not
// be refused, and end with the right checksum.
TEST(DeviceFrameTest, ReplyCheckAcceptsOnlyWholeUnrefusedFramesWithTheirChecksum) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"A5 03 40 05 ED", true},
        {"A5 03 40 05 ED 77 77", true},  // bytes after the frame are no part of it
        {"A5 03 7F 00 27", false},       // refused, although its checksum is right
        {"A5 03 40 05 EE", false},       // checksum off by one
        {"A5 03 40 05 EC", false},
        {"A4 03 40 05 EC", false},  // not a reply frame
        {"", false},
        {"A5", false},
        {"A5 03 40 05", false},  // shorter than its LEN says
        {"A5 01 A6", false},     // no room for a reply code
        {"A5 00 A5", false},
    };
    for (const auto& c : cases) {
        DeviceFrame frame = ReceivedFrame(Bytes(c.bytes));
        EXPECT_EQ(CheckReplyFrame(frame), c.valid) << c.bytes;
    }
    // length is taken from LEN (3), not from the bytes received.
    DeviceFrame flashNum = CheckedReply("A5 03 40 05 ED");
    EXPECT_EQ(flashNum.length, 3);
    EXPECT_EQ(DecodeFlashNum(flashNum), 5);
}

// The page frame's index is byte 1 and its last byte is the low byte of the sum of all earlier
// bytes, byte 0 included.
TEST(DeviceFrameTest, PageFramesNeedTheExpectedIndexAndTheirChecksum) {
    std::array<uint8_t, kPageFrameSize> page{};
    page[0] = 0x99;  // not examined
    page[1] = 3;
    for (size_t i = 2; i < kPageFrameSize - 1; ++i) page[i] = static_cast<uint8_t>(i * 7);
    unsigned sum = 0;
    for (size_t i = 0; i < kPageFrameSize - 1; ++i) sum += page[i];
    page[258] = static_cast<uint8_t>(sum);

    EXPECT_TRUE(CheckPageFrame(page, 3));
    EXPECT_FALSE(CheckPageFrame(page, 2));    // index 3 when 2 is expected, whatever its checksum
    // 259 cannot be held in one index byte, so it never matches.
    EXPECT_FALSE(CheckPageFrame(page, 259));  // no index beyond a byte ever matches
    page[100] ^= 0x01;
    EXPECT_FALSE(PageChecksumMatches(page));
    EXPECT_FALSE(CheckPageFrame(page, 3));
}

// A status reply must be exactly the five bytes A5 03 41, the value and a checksum. A boot reply
// must be AA 55 followed by the expected command byte.
TEST(DeviceFrameTest, StatusAndBootRepliesAreRecognisedByEveryByte) {
    EXPECT_EQ(StatusReplyValue(Bytes("A5 03 41 01 EA")), 1);
    EXPECT_EQ(StatusReplyValue(Bytes("A5 03 41 00 E9")), 0);
    EXPECT_EQ(StatusReplyValue(Bytes("A5 03 41 02 EB")), 2);
    EXPECT_FALSE(StatusReplyValue(Bytes("A5 03 41 01 EB")));     // checksum
    EXPECT_FALSE(StatusReplyValue(Bytes("00 03 41 01 45")));     // the start of a page frame
    EXPECT_FALSE(StatusReplyValue(Bytes("A5 03 41 01 EA 00")));  // more than a status reply

    EXPECT_TRUE(CheckBootReply(Bytes("AA 55 82 01 02 03 04"), boot::kGetBootVersions));
    EXPECT_TRUE(CheckBootReply(Bytes("AA 55 80"), boot::kEnterUserMode));
    EXPECT_FALSE(CheckBootReply(Bytes("AA 55 80"), boot::kGetBootVersions));
    EXPECT_FALSE(CheckBootReply(Bytes("AA 55"), boot::kGetBootVersions));
    EXPECT_FALSE(CheckBootReply(Bytes("55 AA 82"), boot::kGetBootVersions));
}

// The year is two BCD digits shown after "20": 09 gives 2009 and 05 gives 2005.
TEST(DeviceFrameTest, ClockDecodesFromBcdAndShowsTheFullYear) {
    const auto clock = DecodeClock(CheckedReply("A5 09 45 09 05 14 07 07 03 09 2F"));
    ASSERT_TRUE(clock);
    EXPECT_EQ(*clock, (DeviceClock{9, 5, 14, 7, 7, 3, 9}));
    EXPECT_EQ(FormatDeviceClock(*clock), "2009-03-07 14:05:09");
    EXPECT_EQ(FormatDeviceClock(*DecodeClock(CheckedReply("A5 09 45 09 05 14 07 07 03 05 2B"))), "2005-03-07 14:05:09");

    // A nibble of A is not a decimal digit, so decoding fails even though the frame is valid.
    EXPECT_FALSE(DecodeClock(CheckedReply("A5 09 45 0A 05 14 07 07 03 09 30")));  // a nibble that is no digit
    EXPECT_FALSE(DecodeClock(CheckedReply("A5 03 45 00 ED")));                    // wrong LEN
    EXPECT_FALSE(DecodeClock(CheckedReply("A5 09 56 07 01 00 02 03 04 37 4C")));  // another command's reply
}

// tm_year counts from 1900. The cases accept 2009 and 2099, storing two digits such as 99, and
// refuse 1999 and 2100.
TEST(DeviceFrameTest, ClockToSendComesFromTheLocalDateAndTime) {
    std::tm local{};
    local.tm_year = 2009 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 9;
    local.tm_wday = 6;  // Saturday
    EXPECT_EQ(ClockFromLocalTime(local), (DeviceClock{9, 5, 14, 7, 7, 3, 9}));
    local.tm_year = 2099 - 1900;
    EXPECT_EQ(ClockFromLocalTime(local)->year, 99);
    local.tm_year = 1999 - 1900;
    EXPECT_FALSE(ClockFromLocalTime(local));
    local.tm_year = 2100 - 1900;
    EXPECT_FALSE(ClockFromLocalTime(local));
}

// An FF count or an empty payload means every PID is logged; otherwise a count is followed by the
// list.
TEST(DeviceFrameTest, LoggedPidsAreAllOrABoundedList) {
    EXPECT_EQ(DecodeLoggedPids(CheckedReply("A5 03 4F FF F6")), (LoggedPids{true, {}}));
    EXPECT_EQ(DecodeLoggedPids(CheckedReply("A5 02 4F F6")), (LoggedPids{true, {}}));
    EXPECT_EQ(DecodeLoggedPids(CheckedReply("A5 05 4F 02 01 0D 09")), (LoggedPids{false, {0x01, 0x0D}}));
    // A count larger than the PIDs carried is cut to what the reply holds.
    EXPECT_EQ(DecodeLoggedPids(CheckedReply("A5 04 4F 05 01 FE")), (LoggedPids{false, {0x01}}));
    // The count is 3 but only 01 and FE follow, so two PIDs are returned.
    EXPECT_EQ(DecodeLoggedPids(CheckedReply("A5 05 4F 03 01 FE FB")), (LoggedPids{false, {0x01, 0xFE}}));
    EXPECT_FALSE(DecodeLoggedPids(CheckedReply("A5 03 40 03 EB")));

    // A list longer than a hundred is cut to a hundred.
    std::vector<uint8_t> reply = {0xA5, 120 + 3, 0x4F, 120};
    for (int i = 0; i < 120; ++i) reply.push_back(static_cast<uint8_t>(i));
    unsigned sum = 0;
    for (uint8_t byte : reply) sum += byte;
    reply.push_back(static_cast<uint8_t>(sum));
    DeviceFrame frame = ReceivedFrame(reply);
    ASSERT_TRUE(CheckReplyFrame(frame));
    EXPECT_EQ(DecodeLoggedPids(frame)->pids.size(), kMaxLoggedPids);
}

// Each decoder needs its own code and length. DecodeVersion also needs the command it was asked
// for, so a hardware reply does not decode as software.
TEST(DeviceFrameTest, OtherRepliesDecodeOnlyWithTheirLengthAndCode) {
    const auto speed = DecodeSpeedBlock(CheckedReply("A5 09 56 07 01 00 02 03 04 37 4C"));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->number, 7);
    EXPECT_TRUE(speed->flags[0]);
    EXPECT_FALSE(speed->flags[1]);
    EXPECT_TRUE(speed->flags[2]);
    EXPECT_EQ(speed->SpeedValue(), 0x37);

    const auto memory = DecodeMemoryInfo(CheckedReply("A5 04 43 02 0A F8"));
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->usedSectors, 2);
    EXPECT_EQ(memory->freeSectors, 10);

    const DeviceFrame hardware = CheckedReply("A5 04 4C 01 02 F8");
    EXPECT_EQ(FormatVersion(*DecodeVersion(hardware, command::kGetHardwareVersion)), "V1.2");
    EXPECT_FALSE(DecodeVersion(hardware, command::kGetSoftwareVersion));

    EXPECT_EQ(DecodeSerialNumber(CheckedReply("A5 0C 4E 41 42 43 31 32 33 34 35 36 37 31")), "ABC1234567");
    // The number ends at a zero byte; a byte that is no printable character is shown as '?'.
    DeviceFrame odd = ReceivedFrame(Bytes("A5 0C 4E 41 07 E9 00 32 33 34 35 36 37 6B"));
    ASSERT_TRUE(CheckReplyFrame(odd));
    EXPECT_EQ(DecodeSerialNumber(odd), "A??");
    EXPECT_FALSE(DecodeSerialNumber(CheckedReply("A5 03 4E 00 F6")));
}

// 01+02+FF = 0x102, so the appended byte is 02. 256 data bytes are accepted, and 257 give an empty
// block.
TEST(DeviceFrameTest, FirmwareDataBlockEndsWithTheSumOfItsBytes) {
    EXPECT_EQ(BuildFirmwareDataBlock(Bytes("01 02 FF")), Bytes("01 02 FF 02"));
    EXPECT_EQ(BuildFirmwareDataBlock(std::vector<uint8_t>(256, 1)).size(), 257u);
    EXPECT_TRUE(BuildFirmwareDataBlock(std::vector<uint8_t>(257, 1)).empty());
}

}  // namespace
}  // namespace odrik::test
