#include "viewmodels/pages/FuelEconomy.h"

#include <cstdio>

#include "core/database/ReportQueries.h"
#include "core/pid/Units.h"

namespace odrik::vm {

FuelEconomy ComputeFuelEconomy(const std::vector<FuelEntryRecord>& fillUps, const std::vector<TripRecord>& trips) {
    FuelEconomy economy;
    for (const FuelEntryRecord& entry : fillUps) {
        ++economy.fillUps;
        economy.amount += entry.Amount;
        economy.bill += entry.Bill;
    }
    double fuelSum = 0.0;
    double mpgSum = 0.0;
    for (const TripRecord& trip : trips) {
        ++economy.trips;
        economy.distanceKm += trip.Distance;
        // A trip without a fuel figure (no MAF logged) shows "NA" in the lists and is left out.
        if (trip.Fuel > 0.0f) {
            ++economy.tripsWithFuel;
            fuelSum += trip.Fuel;
            mpgSum += trip.FuelMPG;
        }
    }
    if (economy.tripsWithFuel > 0) {
        economy.tripFuel = fuelSum / economy.tripsWithFuel;
        economy.tripFuelMpg = mpgSum / economy.tripsWithFuel;
    }
    return economy;
}

bool QueryFuelEconomy(CTripDatabase& db, const std::string& vehicle, int32_t from, int32_t to, FuelEconomy& economy) {
    std::vector<FuelEntryRecord> fillUps;
    std::vector<TripRecord> trips;
    const bool read =
        QueryFuelEntries(db, fillUps, vehicle, from, to) && QueryTrips(db, trips, vehicle, "", "", from, to);
    economy = ComputeFuelEconomy(fillUps, trips);
    return read;
}

std::string FuelEconomyText(const FuelEconomy& economy, const std::string& amountUnit, const std::string& billUnit,
                            int metric) {
    char text[512];
    const std::string distance = TripListDistanceText(static_cast<float>(economy.distanceKm), metric);
    const std::string tripFigure =
        economy.tripsWithFuel > 0
            ? TripListFuelText(static_cast<float>(economy.tripFuel), static_cast<float>(economy.tripFuelMpg), metric)
            : std::string("NA");
    if (economy.fillUps == 0) {
        std::snprintf(text, sizeof text, "No fill-ups in these dates. Trips: %d, %s; their own figure: %s",
                      economy.trips, distance.c_str(), tripFigure.c_str());
    } else if (!economy.measured()) {
        std::snprintf(text, sizeof text, "Fill-ups: %d. No trip with a distance in these dates", economy.fillUps);
    } else {
        // The rates follow the distance's unit system, so the line never mixes kilometres and miles.
        const bool metricRates = IsMetric(metric);
        const double perDistance = metricRates ? 1.0 : kMphToKmh;
        const char* distanceUnit = metricRates ? "km" : "mi";
        std::snprintf(text, sizeof text,
                      "Fuel economy: %.2f %s/100 %s, %.2f %s/100 %s (%d fill-ups, %d trips, %s); trips' own figure: %s",
                      economy.AmountPer100Km() * perDistance, amountUnit.c_str(), distanceUnit,
                      economy.BillPer100Km() * perDistance, billUnit.c_str(), distanceUnit, economy.fillUps,
                      economy.trips, distance.c_str(), tripFigure.c_str());
    }
    return text;
}

}  // namespace odrik::vm
