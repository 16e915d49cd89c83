// The import's page splitter over any file content, its blocks then decoded as an import would.
#include <cstddef>
#include <cstdint>

#include "FuzzCatalogue.h"
#include "core/app/AppSettings.h"
#include "core/trip/TripFileSplitter.h"
#include "core/trip/TripStreamDecoder.h"
#include "core/trip/TripStreamFormat.h"

using namespace odrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const AppSettings settings;
    static const auto airFlow = MakeAirFlowTable(fuzz::ShippedCatalogue());  // once, as a session does
    TripStreamDecoder decoder({fuzz::ShippedCatalogue(), settings, {}, airFlow});
    size_t blockBytes = 0;
    SplitTripBytes(data, size, [&](std::vector<uint8_t> block) {
        // Whole pages, at most one sector, and nothing made up.
        if (block.empty() || block.size() % tripformat::kPageSize != 0 ||
            block.size() > tripformat::kPageSize * tripformat::kMaxPagesPerBlock) {
            __builtin_trap();
        }
        blockBytes += block.size();
        // A block the splitter passes on decodes without harm, and no more trips come out of it than it has bytes.
        if (decoder.FeedBlock(block).trips.size() > block.size()) __builtin_trap();
        return true;
    });
    if (blockBytes > size) __builtin_trap();
    return 0;
}
