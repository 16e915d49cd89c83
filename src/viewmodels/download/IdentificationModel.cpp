/*
 * Wraps a TripIdentification and, each time a new trip is shown, picks the known vehicle whose VIN
 * matches the trip's. The constructor and Apply both run ChooseVehicleByVin after the wrapped
 * object has shown its trip, so the match replaces that selection. vehicles_ is declared before
 * identification_, so it is bound to the list before `lists` is moved away.
 */
#include "viewmodels/download/IdentificationModel.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/base/TextCompare.h"

namespace odrik::vm {

namespace {
constexpr int kMsgApplyToSeveralVins = 2406;
}

IdentificationModel::IdentificationModel(std::vector<TripRecord>& records, IdentificationLists lists)
    : vehicles_(lists.vehicles), identification_(records, std::move(lists)) {
    ChooseVehicleByVin();
}

std::string IdentificationModel::ApplyToAllQuestion() const {
    // An empty string when the new trips carry at most one VIN.
    return identification_.ApplyToAllJoinsVins() ? Msg(kMsgApplyToSeveralVins) : std::string();
}

void IdentificationModel::Apply() {
    identification_.Apply();
    // If Apply closed the identification after the last trip, ChooseVehicleByVin returns without
    // doing anything.
    ChooseVehicleByVin();
}

void IdentificationModel::ChooseVehicleByVin() {
    if (!IsOpen()) return;
    const TripRecord& trip = identification_.Current();
    // A trip that already names a vehicle keeps it, and a trip without a VIN has nothing to match.
    if (!trip.Vehicle.empty() || trip.vin.empty()) return;
    // The VIN comparison ignores letter case, and the first vehicle that matches wins. For
    // example, a match at vehicles_[2] selects choice 3.
    const auto known = std::find_if(vehicles_.begin(), vehicles_.end(), [&](const VehicleRecord& vehicle) {
        return EqualIgnoringCase(vehicle.VIN, trip.vin);
    });
    // The choices are the blank entry, then the vehicles in list order.
    if (known != vehicles_.end()) SelectVehicle(static_cast<size_t>(known - vehicles_.begin()) + 1);
}

}  // namespace odrik::vm
