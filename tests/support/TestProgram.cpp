#include "support/TestProgram.h"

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
    odrik::StoreTrip(context.database(), trip);
    return trip;
}

}  // namespace odrik::test
