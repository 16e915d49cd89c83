#pragma once
#include <cstdint>
#include <vector>

namespace odrik::test {

// Frames as the logger sends them, built here independently of the program's own frame code.

// A5 LEN code data... CK.
std::vector<uint8_t> ReplyFrame(uint8_t code, const std::vector<uint8_t>& data);
// A5 03 41 S CK.
std::vector<uint8_t> StatusReply(uint8_t status);
// One 259-byte page: byte 0, the index, 256 data bytes counting up from `firstByte`, the checksum
// (spoilt when `badChecksum`).
std::vector<uint8_t> PageFrame(uint8_t index, uint8_t firstByte, bool badChecksum = false);
// The pages 0 .. count-1 of a sector followed by the status reply S = 1, as one stream.
std::vector<uint8_t> SectorStream(int pageCount, uint8_t firstByte, int badPage = -1);

}  // namespace odrik::test
