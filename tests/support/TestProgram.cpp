#include "support/TestProgram.h"

#include <cstdio>
#include <cstdlib>

#include "core/database/TripStorage.h"

namespace odrik::test {

TripRecord TestProgram::StoreTrip(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& vin) {
    TripRecord trip;
    trip.DateF = trip.DateE = dateF;
    trip.TimeF = timeF;
    trip.TimeE = timeF + 600;
    trip.Vehicle = vehicle;
    trip.Driver = "Anna";
    trip.vin = vin;
    trip.Distance = 10.0f;
    trip.Fuel = 7.5f;
    trip.FuelMPG = 31.36f;
    trip.MaxSpeed = 100;
    trip.IdleTime = 3725;
    // A test that stores a trip needs it stored: anything else ends the test program loudly, whichever
    // test framework runs it.
    if (!odrik::StoreTrip(context.database(), trip)) {
        std::fprintf(stderr, "TestProgram::StoreTrip: the trip could not be stored\n");
        std::abort();
    }
    return trip;
}

}  // namespace odrik::test
