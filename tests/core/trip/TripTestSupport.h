#pragma once
#include <cstdint>
#include <vector>

#include "TripBuilder.h"
#include "core/app/AppSettings.h"
#include "core/pid/PidCatalogue.h"
#include "core/trip/TripStreamDecoder.h"

namespace odrik::test {

// A catalogue of the PIDs the simulated logger logs by default, with the usual OBD formulas:
// 0x0C engine speed (X1*256+X2)/4, 0x0D speed X1, 0x10 air flow (X1*256+X2)/100, ...
const PidCatalogue& TripTestCatalogue();

// Default settings (thresholds 0.30, 0.450, 0.350, 0.50 g; metric).
const AppSettings& TripTestSettings();

// A trip as one block: its header (sequence byte `sequence`) followed by its record stream.
std::vector<uint8_t> TripBlock(const sim::TripBuilder& trip, uint8_t sequence = 0);

// A continuation block: the sequence byte, then `bytes`.
std::vector<uint8_t> ContinuationBlock(uint8_t sequence, const std::vector<uint8_t>& bytes);

// Bytes [from, to) of `bytes`.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to);

// A decoder over the test catalogue. `storedTrips` lists "DateF TimeF" pairs the lookup finds
// (filling ID 7, Vehicle "Stored car", Driver "Stored driver").
TripStreamDecoder MakeTestDecoder(std::vector<std::pair<int32_t, int32_t>> storedTrips = {});

}  // namespace odrik::test
