#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/TripEncodings.h"
#include "core/trip/TripSampleList.h"

namespace odrik {
namespace {

// The samples a list must give back: speed, air flow and HexText of each.
struct Expected {
    int32_t speed;
    float maf;
    std::string flow;
};

void ExpectSamples(const TripSampleList& list, const std::vector<Expected>& expected, const char* where) {
    ASSERT_EQ(list.size(), expected.size()) << where;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i].Speed, expected[i].speed) << where << " " << i;
        EXPECT_EQ(list[i].MAF, expected[i].maf) << where << " " << i;
        EXPECT_EQ(list[i].Flow, expected[i].flow) << where << " " << i;
    }
}

// A list filled past its room again and again (its texts then lie in several buffers), with samples
// dropped right after a buffer was begun and right after one filled up, keeps every text whole:
// read, copied, moved, and filled again after clear().
TEST(TripSampleList, TextsStayWholeAcrossBuffers) {
    TripSampleList list;
    std::vector<Expected> expected;
    for (size_t i = 0; i < 200; ++i) {
        // A small reservation every few samples, as the record pass makes one per block.
        if (i % 7 == 0) list.ReserveMore(2, 6);
        const std::vector<uint8_t> bytes{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                         static_cast<uint8_t>(i * 3)};
        const size_t count = 1 + i % 3;  // texts of several lengths
        list.AppendBytes(static_cast<int32_t>(i), 0.5f * static_cast<float>(i), bytes.data(), count);
        expected.push_back(
            {static_cast<int32_t>(i), 0.5f * static_cast<float>(i), BytesToHexText(bytes.data(), count)});
        if (i % 7 == 6) {
            // The last sample goes (the pass drops a record it could not finish); the next one
            // must not overwrite the one before it.
            list.pop_back();
            expected.pop_back();
        }
    }
    list.ReserveMore(1, 300);  // a new buffer begun, then the last sample of the old one dropped
    list.pop_back();
    expected.pop_back();
    list.Append(-1, 1.25f, "0D ");
    list.Append(7, 0.0f, "");
    expected.push_back({-1, 1.25f, "0D "});
    expected.push_back({7, 0.0f, ""});
    ExpectSamples(list, expected, "filled");

    const TripSampleList copy(list);
    TripSampleList moved(std::move(list));
    ExpectSamples(copy, expected, "copy");
    ExpectSamples(moved, expected, "moved");

    moved.clear();
    EXPECT_TRUE(moved.empty());
    const uint8_t bytes[] = {0xAB, 0x01};
    moved.AppendBytes(3, 2.0f, bytes, 2);
    ExpectSamples(moved, {{3, 2.0f, "AB 01 "}}, "cleared");
    ExpectSamples(copy, expected, "copy after the original was cleared");
}

}  // namespace
}  // namespace odrik
