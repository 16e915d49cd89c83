/*
 * Builds the logger's reply, page and boot frames and pulls host requests off the front of a
 * receive buffer, following the layouts listed in SimFrames.h. Sum8 is the shared additive
 * checksum used by ReplyFrame, RefusedReply, PageFrame and TakeCommandRequest, while boot frames
 * carry an XOR byte instead and boot replies carry no check at all. The two Take functions
 * resynchronise by discarding single bytes, so they can be called again each time more bytes
 * arrive.
 */
#include "SimFrames.h"

#include <algorithm>

namespace odrik::sim {
namespace {

// Clamps count, so asking to drop more than is buffered just empties the vector.
void DropFront(std::vector<uint8_t>& input, size_t count) {
    input.erase(input.begin(), input.begin() + static_cast<ptrdiff_t>(std::min(count, input.size())));
}

}  // namespace

uint8_t Sum8(const uint8_t* bytes, size_t count) {
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += bytes[i];
    }
    return static_cast<uint8_t>(sum & 0xFF);
}

Frame ReplyFrame(uint8_t command, const std::vector<uint8_t>& data) {
    // The length byte counts the code, the data and the checksum, so two data bytes give a length
    // of 4.
    Frame frame = {kReplyStart, static_cast<uint8_t>(data.size() + 2),
                   static_cast<uint8_t>(command + kReplyCodeOffset)};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(Sum8(frame.data(), frame.size()));
    return frame;
}

Frame RefusedReply(uint8_t command) {
    Frame frame = {kReplyStart, 0x03, kRefusedCode, command};
    frame.push_back(Sum8(frame.data(), frame.size()));
    return frame;
}

Frame PageFrame(uint8_t index, const uint8_t* page, bool wrongChecksum) {
    Frame frame = {kReplyStart, index};
    // page must point to 256 readable bytes; the frame has no length byte and is always 259 bytes
    // long.
    frame.insert(frame.end(), page, page + 256);
    // With wrongChecksum the checksum is sent one too high, so the receiver's check fails.
    frame.push_back(static_cast<uint8_t>(Sum8(frame.data(), frame.size()) + (wrongChecksum ? 1 : 0)));
    return frame;
}

Frame BootReply(uint8_t command, const std::vector<uint8_t>& data) {
    Frame frame = {kBootStart2, kBootStart1, command};
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

bool TakeCommandRequest(std::vector<uint8_t>& input, CommandRequest& request) {
    for (;;) {
        const auto start = std::find(input.begin(), input.end(), kCommandStart);
        input.erase(input.begin(), start);
        if (input.size() < 2) {
            return false;
        }
        const size_t length = input[1];
        // The length must cover at least the command and checksum bytes; dropping only the start
        // byte lets the next search find a 0x5A inside the rejected bytes.
        if (length < 2) {
            DropFront(input, 1);
            continue;
        }
        if (input.size() < length + 2) {
            return false;
        }
        // The sum covers the start and length bytes too: 5A 02 10 must be followed by 6C.
        if (Sum8(input.data(), length + 1) != input[length + 1]) {
            DropFront(input, 1);
            continue;
        }
        request.command = input[2];
        request.parameters.assign(input.begin() + 3, input.begin() + static_cast<ptrdiff_t>(length + 1));
        DropFront(input, length + 2);
        return true;
    }
}

bool TakeBootRequest(std::vector<uint8_t>& input, BootRequest& request) {
    for (;;) {
        // A frame starts with 55 AA; a lone 55 at the very end may be the start of one.
        size_t start = 0;
        while (start < input.size() &&
               !(input[start] == kBootStart1 && (start + 1 == input.size() || input[start + 1] == kBootStart2))) {
            ++start;
        }
        DropFront(input, start);
        if (input.size() < kBootFrameSize) {
            return false;
        }
        // For 55 AA 01 12 34 the check byte must be D8, and the parameter below is read big-endian
        // as 0x1234.
        const uint8_t check = input[0] ^ input[1] ^ input[2] ^ input[3] ^ input[4];
        if (check != input[5] || input[6] != kBootEnd) {
            DropFront(input, 1);
            continue;
        }
        request.command = input[2];
        request.parameter = static_cast<uint16_t>(input[3] << 8 | input[4]);
        DropFront(input, kBootFrameSize);
        return true;
    }
}

}  // namespace odrik::sim
