#include "viewmodels/download/RunProgress.h"

#include <cstdio>

namespace odrik::vm {
namespace {

// "1:05", or "1:02:05" past the hour.
std::string MinutesAndSeconds(long long seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    }
    return text;
}

}  // namespace

std::string RunProgress::Text(int sectorCount, size_t blocksRead, int position, int range, TimePoint now) const {
    char text[128];
    switch (kind_) {
        case RunKind::None: return {};
        case RunKind::Import:
            std::snprintf(text, sizeof text, "Read %zu blocks of the trip file", blocksRead);
            return text;
        case RunKind::Save: std::snprintf(text, sizeof text, "Saved %d of %d trips", position, range); return text;
        case RunKind::Download: break;
    }
    const auto read = static_cast<long long>(blocksRead);
    std::snprintf(text, sizeof text, "Read %lld of %d sectors", read, sectorCount);
    std::string line = text;
    if (read > 0 && read < sectorCount) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_).count();
        // Rounded up: "0:00 left" while sectors are still missing would read as done.
        const long long leftMs = elapsed * (sectorCount - read) / read;
        line += ", about " + MinutesAndSeconds((leftMs + 999) / 1000) + " left";
    }
    return line;
}

}  // namespace odrik::vm
