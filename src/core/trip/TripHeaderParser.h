#pragma once
#include <cstddef>
#include <cstdint>

#include "core/trip/TripDecoding.h"

namespace odrik {

// The trip header holds at most this many PIDs: the HexText of the list must fit DataFlowList.
constexpr size_t kMaxLoggedPids = (width::kDataFlowList - 1) / 3;

enum class HeaderStatus { NotAHeader, Parsed, TooManyPids };

struct HeaderParse {
    HeaderStatus status = HeaderStatus::NotAHeader;
    size_t streamStart = 0;  // Parsed: the offset of the first record, right after the PID list
    size_t pidCount = 0;     // TooManyPids: the count the header announces
};

// Parses the trip header at the start of `data` into `trip` (a reset record) and asks whether the
// trip is stored already. A header whose PID count is above kMaxLoggedPids is refused
// (TooManyPids): its list would not fit the trip's DataFlowList, and samples stored without the
// full list could never be decoded again.
HeaderParse ParseTripHeader(TripRecord& trip, const uint8_t* data, size_t size, const TripDecoding& decoding);

}  // namespace odrik
