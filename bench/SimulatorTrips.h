#pragma once
// Realistic trips for the benchmarks: the simulator's drives, laid out in its 256-page sectors.
#include <cstddef>
#include <cstdint>

#include "TripFileWriter.h"

namespace odrik::bench {

constexpr uint64_t kTripSeed = 2024;

// At least `bytes` of sectors, the same for every run.
inline sim::FlashImage TripsOf(size_t bytes) {
    sim::FlashImage flash;
    size_t total = 0;
    for (uint64_t seed = kTripSeed; total < bytes; ++seed) {
        for (const sim::TripBuilder& trip : sim::GenerateTrips(20, seed)) {
            const size_t before = flash.Sectors().size();
            flash.AddTrip(trip);
            for (size_t i = before; i < flash.Sectors().size(); ++i) total += flash.Sectors()[i].size();
        }
    }
    return flash;
}

}  // namespace odrik::bench
