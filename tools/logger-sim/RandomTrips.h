#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "FlashImage.h"
#include "TripBuilder.h"

namespace odrik::sim {

// A small deterministic random source (splitmix64), the same numbers on every platform and library.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    int Between(int low, int high);  // inclusive
    double Real(double low, double high);
    bool Chance(double probability);

private:
    uint64_t state_;
};

struct RandomTripOptions {
    std::vector<uint8_t> pids;  // empty: DefaultLoggedPids()
    DeviceTime firstStart{2024, 3, 4, 7, 30, 0};
    // Not 0: trips follow each other until one would start this many days after the first (the
    // count is then ignored), for a span of driving such as a demo's weeks.
    int days = 0;
    // Set: the trips are moved in time, all by the same amount, so that the last one starts then
    // (a demo dated up to today).
    std::optional<DeviceTime> lastStart;
};

// `count` realistic trips from `seed`: one or two cars (VIN, protocol, readiness), drives of a few
// minutes up to an hour and a half made of idling, speeding up, cruising and braking (sometimes
// hard), engine speed, air flow and temperatures to match, an engine-off tail, now and then trouble
// codes with a freeze frame, now and then no VIN. Trips follow each other by hours or days. The same
// seed gives the same trips.
std::vector<TripBuilder> GenerateTrips(int count, uint64_t seed, const RandomTripOptions& options = {});

// The trips of GenerateTrips laid out in 256-page sectors.
FlashImage GenerateFlash(int count, uint64_t seed, const RandomTripOptions& options = {});

}  // namespace odrik::sim
