#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace odrik::sim {

// The logger's side of the serial protocol: parsing requests, building answers.
//   command frame  5A LEN CMD params.. CK      CK = low byte of the sum of all bytes before it
//   reply frame    A5 LEN CODE data.. CK       CODE = CMD + 0x40, or 0x7F when refused
//   page frame     A5 INDEX data[256] CK       CK = low byte of the sum of bytes 0 to 257
//   boot frame     55 AA CMD HI LO XOR 03      XOR of bytes 0 to 4
//   boot reply     AA 55 CMD data..
inline constexpr uint8_t kCommandStart = 0x5A;
inline constexpr uint8_t kReplyStart = 0xA5;
inline constexpr uint8_t kRefusedCode = 0x7F;
inline constexpr uint8_t kReplyCodeOffset = 0x40;
inline constexpr uint8_t kBootStart1 = 0x55;
inline constexpr uint8_t kBootStart2 = 0xAA;
inline constexpr uint8_t kBootEnd = 0x03;
inline constexpr size_t kBootFrameSize = 7;

using Frame = std::vector<uint8_t>;

uint8_t Sum8(const uint8_t* bytes, size_t count);

Frame ReplyFrame(uint8_t command, const std::vector<uint8_t>& data);
Frame RefusedReply(uint8_t command);
Frame PageFrame(uint8_t index, const uint8_t* page, bool wrongChecksum);
Frame BootReply(uint8_t command, const std::vector<uint8_t>& data = {});

struct CommandRequest {
    uint8_t command = 0;
    std::vector<uint8_t> parameters;
};

struct BootRequest {
    uint8_t command = 0;
    uint16_t parameter = 0;
};

// Takes the first complete request from the front of `input`: bytes that cannot start one are
// dropped, as is the start byte of a frame whose checksum (or boot terminator) is wrong. Returns
// false, leaving a possible partial frame in `input`, when no complete request is there.
bool TakeCommandRequest(std::vector<uint8_t>& input, CommandRequest& request);
bool TakeBootRequest(std::vector<uint8_t>& input, BootRequest& request);

}  // namespace odrik::sim
