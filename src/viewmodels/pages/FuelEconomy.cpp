/*
 * Turns a vehicle's fill-ups and stored trips over a date range into totals and per-100 figures,
 * and formats them as one line of text. QueryFuelEconomy reads both lists, ComputeFuelEconomy sums
 * them into a FuelEconomy, and FuelEconomyText picks one of three messages depending on whether
 * there are fill-ups and a distance to divide by.
 */
#include "viewmodels/pages/FuelEconomy.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/database/ReportQueries.h"
#include "core/pid/Units.h"

namespace odrik::vm {
namespace {

// Two decimals, so 8 becomes "8.00" and 7.456 becomes "7.46".
std::string Hundredths(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

// Every trip counts toward the distance, but only trips with a fuel figure count toward the means.
// For example, trips with Fuel 8.0, 6.0 and 0 give trips 3, tripsWithFuel 2 and tripFuel 7.0.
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
    // With no trip carrying fuel, the means stay 0 instead of dividing by zero.
    if (economy.tripsWithFuel > 0) {
        economy.tripFuel = fuelSum / economy.tripsWithFuel;
        economy.tripFuelMpg = mpgSum / economy.tripsWithFuel;
    }
    return economy;
}

bool QueryFuelEconomy(CTripDatabase& db, const std::string& vehicle, int32_t from, int32_t to, FuelEconomy& economy) {
    std::vector<FuelEntryRecord> fillUps;
    std::vector<TripRecord> trips;
    // The && skips the trip query once the fill-up query fails, so the trips list then stays
    // empty.
    const bool read =
        QueryFuelEntries(db, fillUps, vehicle, from, to) && QueryTrips(db, trips, vehicle, "", "", from, to);
    // The economy is computed even after a failed read, from whatever was read, so the caller
    // always gets a filled struct.
    economy = ComputeFuelEconomy(fillUps, trips);
    return read;
}

std::string FuelEconomyText(const FuelEconomy& economy, const std::string& amountUnit, const std::string& billUnit,
                            int metric) {
    const std::string distance = TripListDistanceText(static_cast<float>(economy.distanceKm), metric);
    const std::string tripFigure =
        economy.tripsWithFuel > 0
            ? TripListFuelText(static_cast<float>(economy.tripFuel), static_cast<float>(economy.tripFuelMpg), metric)
            : Msg(text::kNotAvailable);
    // Without fill-ups there is nothing to divide, so only the trip count, distance and the trips'
    // own figure are shown.
    if (economy.fillUps == 0) {
        return MsgWith(text::kNoFillUps, {std::to_string(economy.trips), distance, tripFigure});
    }
    if (!economy.measured()) return MsgWith(text::kFillUpsWithoutDistance, {std::to_string(economy.fillUps)});
    // The rates follow the distance's unit system, so the line never mixes kilometres and miles.
    const bool metricRates = IsMetric(metric);
    // For non-metric display the per-100 km rates are multiplied by kMphToKmh, which yields rates
    // per 100 miles to match the "mi" unit.
    const double perDistance = metricRates ? 1.0 : kMphToKmh;
    const std::string distanceUnit = metricRates ? "km" : "mi";
    return MsgWith(text::kFuelEconomyLine,
                   {Hundredths(economy.AmountPer100Km() * perDistance), amountUnit, distanceUnit,
                    Hundredths(economy.BillPer100Km() * perDistance), billUnit, distanceUnit,
                    std::to_string(economy.fillUps), std::to_string(economy.trips), distance, tripFigure});
}

}  // namespace odrik::vm
