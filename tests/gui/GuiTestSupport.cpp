/*
 * Stores a fixed test trip on kTripDay through the program's own storage; the caller picks start,
 * vehicle and VIN, and the end is start plus 900.
 */
#include "GuiTestSupport.h"

#include "core/database/TripStorage.h"

namespace odrik::test {

TripRecord GuiProgram::StoreTrip(int32_t timeF, const std::string& vehicle, const std::string& vin) {
    TripRecord trip;
    trip.DateF = trip.DateE = kTripDay;
    trip.TimeF = timeF;
    trip.TimeE = timeF + 900;
    trip.Vehicle = vehicle;
    trip.Driver = "Anna";
    trip.vin = vin;
    trip.Distance = 12.5f;
    trip.Fuel = 7.5f;
    odrik::StoreTrip(context.database(), trip);
    return trip;
}

}  // namespace odrik::test
