/*
 * Tests SplitTripBytes and SplitTripStream, which cut trip file content into blocks of whole
 * 256-byte pages, starting a block at each page that begins with the header text. Pages builds
 * content from a string of page kinds, Split collects the blocks through a sink that always
 * continues, and PageCounts turns blocks into page counts for comparison.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "core/trip/TripFileSplitter.h"

namespace odrik {
namespace {

constexpr size_t kPage = 256;

// Trip file content from page kinds: 'H' a page starting with "ODREC", 'd' any other page.
std::vector<uint8_t> Pages(const std::string& kinds) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Each page is filled with its own index byte, so blocks can be compared byte by byte.
        std::vector<uint8_t> page(kPage, static_cast<uint8_t>(i));
        // Copies the five letters without the string's terminator.
        if (kinds[i] == 'H') std::copy_n("ODREC", 5, page.begin());
        bytes.insert(bytes.end(), page.begin(), page.end());
    }
    return bytes;
}

std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> blocks;
    SplitTripBytes(bytes.data(), bytes.size(), [&](std::vector<uint8_t> block) {
        blocks.push_back(std::move(block));
        return true;
    });
    return blocks;
}

std::vector<size_t> PageCounts(const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<size_t> counts;
    counts.reserve(blocks.size());
    for (const auto& block : blocks) counts.push_back(block.size() / kPage);
    return counts;
}

TEST(TripFileSplitter, BlocksOpenAtTripHeadersAndHoldAtMost256Pages) {
    struct Case {
        const char* name;
        std::string kinds;
        std::vector<size_t> pageCounts;
    };
    const Case cases[] = {
        {"pages before the first header are skipped", "ddHdd", {3}},
        {"each header opens a block", "HdHHd", {2, 1, 2}},
        {"300 pages after one header", "H" + std::string(299, 'd'), {256, 44}},
        {"no header at all", "ddd", {}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageCounts(Split(Pages(c.kinds))), c.pageCounts);
    }
}

TEST(TripFileSplitter, ShortLastPageIsDroppedAndPagesKeepTheirBytes) {
    std::vector<uint8_t> bytes = Pages("Hd");
    // Seven bytes, shorter than a page, so its header text opens no block.
    bytes.insert(bytes.end(), {'O', 'D', 'R', 'E', 'C', 1, 2});  // an incomplete page
    const auto blocks = Split(bytes);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], std::vector<uint8_t>(bytes.begin(), bytes.begin() + 2 * kPage));
}

TEST(TripFileSplitter, StreamSplitsLikeBytesAndStopsWhenTheSinkSaysSo) {
    const std::vector<uint8_t> bytes = Pages("HdHdH");
    std::istringstream file(std::string(bytes.begin(), bytes.end()));
    size_t taken = 0;
    // The sink returns true for the first block (1 < 2) and false for the second, so the third
    // header is never reached.
    SplitTripStream(file, [&](const std::vector<uint8_t>&) { return ++taken < 2; });
    EXPECT_EQ(taken, 2u);
}

}  // namespace
}  // namespace odrik
