/*
 * Builds the line under the progress bar from the kind and start time that Begin recorded. Import
 * and Save only report counts. A download reports the sectors it has read and estimates the time
 * left by scaling the time elapsed since Begin by the ratio of missing sectors to read sectors.
 */
#include "viewmodels/download/RunProgress.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"

namespace odrik::vm {
namespace {

// "1:05", or "1:02:05" past the hour.
std::string MinutesAndSeconds(long long seconds) {
    char text[32];
    if (seconds >= 3600) {
        // `seconds / 60 % 60` gives the minutes within the hour. For example, 3725 seconds becomes
        // "1:02:05".
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return text;
}

}  // namespace

std::string RunProgress::Text(int sectorCount, size_t blocksRead, int position, int range, TimePoint now) const {
    switch (kind_) {
        case RunKind::None: return {};
        case RunKind::Import: return MsgWith(text::kReadBlocks, {std::to_string(blocksRead)});
        case RunKind::Save: return MsgWith(text::kSavedTrips, {std::to_string(position), std::to_string(range)});
        case RunKind::Download: break;
    }
    const auto read = static_cast<long long>(blocksRead);
    std::string line = MsgWith(text::kReadSectors, {std::to_string(read), std::to_string(sectorCount)});
    // There is no estimate before the first sector, since the division by `read` would fail, and
    // none once every sector has been read.
    if (read > 0 && read < sectorCount) {
        // For example, 10000 ms elapsed with 4 of 40 sectors read gives 10000 * 36 / 4 = 90000 ms
        // left, shown as "1:30".
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        // Rounded up: "0:00 left" while sectors are still missing would read as done.
        const long long leftMs = elapsed * (sectorCount - read) / read;
        line += MsgWith(text::kTimeLeft, {MinutesAndSeconds((leftMs + 999) / 1000)});
    }
    return line;
}

}  // namespace odrik::vm
