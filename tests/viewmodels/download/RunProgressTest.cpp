/*
 * Checks RunProgress.Text, which describes a run's progress. For downloads it also estimates the
 * time left from the rate measured since Begin.
 */
#include <gtest/gtest.h>

#include "viewmodels/download/RunProgress.h"

namespace odrik::vm {
namespace {

using namespace std::chrono_literals;

TEST(RunProgressTest, TellsWhatIsReadAndTheTimeLeftAtTheMeasuredRate) {
    struct Case {
        RunKind kind;
        int sectors;
        size_t read;
        int position, range;
        std::chrono::milliseconds elapsed;
        const char* text;
    };
    // Worked rates: 10 of 40 sectors in 20 s is 2 s a sector, so 30 sectors left take 60 s, shown
    // as "1:00". 1 of 255 in 20 s leaves 254 × 20 = 5080 s, shown as "1:24:40". 39 of 40 in 39.5 s
    // leaves about 1.01 s, shown as "0:02", so the time left is rounded up. With nothing read or
    // everything read there is no estimate.
    const Case cases[] = {
        {RunKind::None, 40, 3, 3, 80, 1s, ""},
        {RunKind::Download, 40, 0, 0, 80, 2s, "Read 0 of 40 sectors"},
        {RunKind::Download, 40, 10, 15, 80, 20s, "Read 10 of 40 sectors, about 1:00 left"},
        {RunKind::Download, 40, 39, 70, 80, 39500ms, "Read 39 of 40 sectors, about 0:02 left"},
        {RunKind::Download, 255, 1, 1, 510, 20s, "Read 1 of 255 sectors, about 1:24:40 left"},
        {RunKind::Download, 40, 40, 80, 80, 60s, "Read 40 of 40 sectors"},
        {RunKind::Import, 0, 7, 5, 0, 1s, "Read 7 blocks of the trip file"},
        {RunKind::Save, 0, 7, 2, 5, 1s, "Saved 2 of 5 trips"},
    };
    const auto start = std::chrono::steady_clock::time_point{} + 1h;
    for (const Case& c : cases) {
        RunProgress progress;
        progress.Begin(c.kind, start);
        EXPECT_EQ(progress.Text(c.sectors, c.read, c.position, c.range, start + c.elapsed), c.text);
    }
}

}  // namespace
}  // namespace odrik::vm
