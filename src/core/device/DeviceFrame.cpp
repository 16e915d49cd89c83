/*
 * Encodes and checks the byte frames laid out in DeviceFrame.h. The builders clear the target
 * DeviceFrame, write the bytes and set length to the count to send. The checkers work on received
 * bytes, held either in a frame filled by ReceivedFrame or in a raw span. ReplyFrameBytesNeeded
 * lets a reader know how many bytes to wait for before it calls CheckReplyFrame.
 */
#include "core/device/DeviceFrame.h"

#include <algorithm>
#include <numeric>

namespace odrik {

namespace {

constexpr uint8_t kCommandStart = 0x5A;
constexpr uint8_t kReplyStart = 0xA5;
constexpr uint8_t kHidReportId = 0x01;
constexpr uint8_t kStatusLen = 0x03;
// The status reply reuses ReadSector's reply code: 0x01 + 0x40 = 0x41.
constexpr uint8_t kStatusCode = command::kReadSector + kReplyCodeOffset;
// A reply frame holds at least A5, LEN, the code and the checksum.
constexpr uint8_t kMinReplyLen = 2;

uint8_t Checksum(std::span<const uint8_t> bytes) {
    // The sum is taken modulo 256. For a parameterless GetFlashNum, 5A 02 00 sums to 0x5C.
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

}  // namespace

uint8_t BuildCommandFrame(DeviceFrame& frame, uint8_t command, std::span<const uint8_t> parameters) {
    frame.Clear();
    // Over HID, byte 0 carries the report ID and the frame starts after it.
    const size_t start = frame.mode == FrameMode::kHid ? 1 : 0;
    const size_t capacity = frame.mode == FrameMode::kHid ? kHidReportSize - 2 : frame.data.size();
    // 5A, LEN, the command byte and the checksum around the parameters; LEN itself is one byte.
    const size_t frameSize = parameters.size() + 4;
    // On rejection the buffer stays cleared with length 0.
    if (frameSize > capacity || frameSize - 2 > 0xFF) return kIdleCommand;

    if (start == 1) frame.data[0] = kHidReportId;
    uint8_t* out = frame.data.data() + start;
    out[0] = kCommandStart;
    // LEN counts everything after itself: the command, the parameters and the checksum.
    out[1] = static_cast<uint8_t>(frameSize - 2);
    out[2] = command;
    std::copy(parameters.begin(), parameters.end(), out + 3);
    // The checksum starts at 5A, never at the report ID.
    out[frameSize - 1] = Checksum({out, frameSize - 1});
    // HID sends the whole 40-byte report, and the bytes after the checksum stay zero from Clear.
    frame.length = static_cast<int32_t>(frame.mode == FrameMode::kHid ? kHidReportSize : frameSize);
    return command;
}

// Ignores frame.mode. A parameter of 0x0100, for example, gives PH 01 and PL 00.
uint8_t BuildBootFrame(DeviceFrame& frame, uint8_t bootCommand, uint16_t parameter) {
    frame.Clear();
    const uint8_t head[] = {0x55, 0xAA, bootCommand, static_cast<uint8_t>(parameter >> 8),
                            static_cast<uint8_t>(parameter & 0xFF)};
    std::copy(std::begin(head), std::end(head), frame.data.begin());
    uint8_t check = 0;
    for (uint8_t byte : head) check ^= byte;
    frame.data[5] = check;
    frame.data[6] = 0x03;
    // Fixed at seven bytes, including the trailing 03.
    frame.length = static_cast<int32_t>(kBootFrameSize);
    return bootCommand;
}

DeviceFrame ReceivedFrame(std::span<const uint8_t> bytes) {
    DeviceFrame frame;
    // Longer input is cut to 256 bytes without notice.
    const size_t count = std::min(bytes.size(), frame.data.size());
    std::copy_n(bytes.begin(), count, frame.data.begin());
    frame.length = static_cast<int32_t>(count);
    return frame;
}

size_t ReplyFrameBytesNeeded(std::span<const uint8_t> received) {
    if (received.empty()) return 1;
    // A wrong first byte gives the current size, so a reader waiting for more can stop at once.
    if (received[0] != kReplyStart) return received.size();
    if (received.size() < 2) return 2;
    // For example, A5 03 needs 5 bytes in all.
    return static_cast<size_t>(received[1]) + 2;
}

bool CheckReplyFrame(DeviceFrame& reply) {
    // A negative length counts as nothing received.
    const size_t received = static_cast<size_t>(std::max(reply.length, 0));
    if (received < 2 || reply.data[0] != kReplyStart) return false;
    const uint8_t len = reply.data[1];
    // LEN + 2 is the full frame size. Extra bytes received after that are allowed and ignored.
    if (len < kMinReplyLen || static_cast<size_t>(len) + 2 > received) return false;
    // A refusal is rejected even with a good checksum; Transact tells it apart on its own.
    if (reply.data[2] == kReplyRefused) return false;
    // With LEN 3, bytes 0 to 3 are summed and compared with byte 4.
    if (Checksum({reply.data.data(), static_cast<size_t>(len) + 1}) != reply.data[len + 1]) return false;
    // From here length counts LEN, two less than the frame's size, not the buffer.
    reply.length = len;
    return true;
}

bool CheckBootReply(std::span<const uint8_t> received, uint8_t bootCommand) {
    return received.size() >= kBootReplyHeaderSize && received[0] == 0xAA && received[1] == 0x55 &&
           received[2] == bootCommand;
}

bool PageChecksumMatches(std::span<const uint8_t, kPageFrameSize> page) {
    // The first 258 bytes, the leading byte included, are summed and compared with the last.
    return Checksum(page.first(kPageFrameSize - 1)) == page[kPageFrameSize - 1];
}

bool CheckPageFrame(std::span<const uint8_t, kPageFrameSize> page, size_t expectedIndex) {
    // page[1] is one byte, so an expected index of 256 or more never matches.
    return page[1] == expectedIndex && PageChecksumMatches(page);
}

std::optional<uint8_t> StatusReplyValue(std::span<const uint8_t> received) {
    // The size must be exactly five; any trailing byte rejects the reply.
    if (received.size() != kStatusReplySize) return std::nullopt;
    if (received[0] != kReplyStart || received[1] != kStatusLen || received[2] != kStatusCode) return std::nullopt;
    if (Checksum(received.first(4)) != received[4]) return std::nullopt;
    return received[3];
}

}  // namespace odrik
