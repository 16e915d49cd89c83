#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/database/Records.h"
#include "core/trip/TripRecord.h"

namespace odrik {
class CTripDatabase;
}

namespace odrik::vm {

// What the fill-ups of a vehicle cost over the distance its stored trips covered in the same dates.
// Every fill-up of the range counts as fuel used in it; the longer the range, the less the first
// and last fill-ups weigh.
struct FuelEconomy {
    int fillUps = 0;
    int trips = 0;
    double amount = 0.0;      // sum of the fill-ups' quantities, in the user's quantity unit
    double bill = 0.0;        // sum of what they cost
    double distanceKm = 0.0;  // sum of the trips' distances
    // The mean of the trips' own fuel figures, over the trips that have one.
    double tripFuel = 0.0;     // L/100 km
    double tripFuelMpg = 0.0;  // miles per US gallon
    int tripsWithFuel = 0;

    bool measured() const { return fillUps > 0 && distanceKm > 0.0; }
    double AmountPer100Km() const { return measured() ? amount * 100.0 / distanceKm : 0.0; }
    double BillPer100Km() const { return measured() ? bill * 100.0 / distanceKm : 0.0; }
};

FuelEconomy ComputeFuelEconomy(const std::vector<FuelEntryRecord>& fillUps, const std::vector<TripRecord>& trips);

// The fill-ups and trips of `vehicle` (empty or "All": every vehicle) from `from` to `to`, both
// counted. False after a reported database error.
bool QueryFuelEconomy(CTripDatabase& db, const std::string& vehicle, int32_t from, int32_t to, FuelEconomy& economy);

// One line for the page and the command line, in the units of the fill-ups and of `metric`.
std::string FuelEconomyText(const FuelEconomy& economy, const std::string& amountUnit, const std::string& billUnit,
                            int metric);

}  // namespace odrik::vm
