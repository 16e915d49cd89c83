/*
 * Builds the byte frames a fake logger sends in device tests: A5-headed replies with an 8-bit sum
 * checksum, 259-byte pages, and sector streams. SectorStream concatenates one PageFrame per page
 * and ends with StatusReply(1).
 */
#include "TestFrames.h"

#include <numeric>

namespace odrik::test {

namespace {

// The sum modulo 256: the unsigned total is cut to its low byte. For example, A5 03 41 01 adds to
// 234, so that status reply ends in EA.
uint8_t Sum(const std::vector<uint8_t>& bytes) {
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

}  // namespace

std::vector<uint8_t> ReplyFrame(uint8_t code, const std::vector<uint8_t>& data) {
    // The length byte is the data size plus 2, so one data byte gives 03. Sizes above 253 wrap in
    // the cast.
    std::vector<uint8_t> frame = {0xA5, static_cast<uint8_t>(data.size() + 2), code};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(Sum(frame));
    return frame;
}

std::vector<uint8_t> StatusReply(uint8_t status) { return ReplyFrame(0x41, {status}); }

std::vector<uint8_t> PageFrame(uint8_t index, uint8_t firstByte, bool badChecksum) {
    std::vector<uint8_t> page = {0x00, index};
    // Data bytes wrap past FF: a firstByte of F0 gives F0..FF and then 00..EF.
    for (int i = 0; i < 256; ++i) page.push_back(static_cast<uint8_t>(firstByte + i));
    // A spoilt checksum is the true sum plus 1, modulo 256.
    page.push_back(static_cast<uint8_t>(Sum(page) + (badChecksum ? 1 : 0)));
    return page;
}

std::vector<uint8_t> SectorStream(int pageCount, uint8_t firstByte, int badPage) {
    std::vector<uint8_t> stream;
    for (int index = 0; index < pageCount; ++index) {
        // Page i starts its data at firstByte + i. The default badPage of -1 matches no index, so
        // every page gets a good checksum.
        const auto page =
            PageFrame(static_cast<uint8_t>(index), static_cast<uint8_t>(firstByte + index), index == badPage);
        stream.insert(stream.end(), page.begin(), page.end());
    }
    const auto status = StatusReply(1);
    stream.insert(stream.end(), status.begin(), status.end());
    return stream;
}

}  // namespace odrik::test
