// The trip stream decoder over any run of blocks. The input is the run: each block preceded by its
// length in two bytes, low byte first (cut to what is left of the input).
#include <cstddef>
#include <cstdint>

#include "FuzzCatalogue.h"
#include "core/app/AppSettings.h"
#include "core/trip/TripStreamDecoder.h"

using namespace odrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const AppSettings settings;
    // Made once, as a download session does: a table per input would spend the run filling tables.
    static const auto airFlow = MakeAirFlowTable(fuzz::ShippedCatalogue());
    // Some headers count as stored, so that path is taken too.
    TripStreamDecoder decoder({fuzz::ShippedCatalogue(), settings,
                               [](TripRecord& trip) {
                                   if (trip.TimeF % 7 != 0) return false;
                                   trip.ID = 1;
                                   return true;
                               },
                               airFlow});
    size_t position = 0;
    while (size - position >= 2) {
        size_t length = data[position] | static_cast<size_t>(data[position + 1]) << 8;
        position += 2;
        if (length > size - position) length = size - position;
        for (const DecodedTrip& decoded : decoder.FeedBlock(data + position, length).trips) {
            const TripRecord& trip = decoded.trip;
            // What the trip tables take must fit them.
            if (trip.DataFlowList.size() >= width::kDataFlowList || trip.vin.size() >= width::kVin) __builtin_trap();
            for (const TripSample& sample : trip.samples) {
                if (sample.Flow.size() >= width::kFlow) __builtin_trap();
            }
            for (const FreezeFrameRecord& frame : trip.freezeFrames) {
                if (frame.framelist.size() >= width::kFrameList || frame.frameval.size() >= width::kFlow) {
                    __builtin_trap();
                }
            }
        }
        position += length;
    }
    return 0;
}
