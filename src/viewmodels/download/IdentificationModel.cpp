#include "viewmodels/download/IdentificationModel.h"

#include <algorithm>
#include <cctype>

namespace odrik::vm {
namespace {

// VINs are upper case, but a hand-typed one may not be.
bool SameVin(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

IdentificationModel::IdentificationModel(std::vector<TripRecord>& records, IdentificationLists lists)
    : vehicles_(lists.vehicles), identification_(records, std::move(lists)) {
    ChooseVehicleByVin();
}

void IdentificationModel::Apply() {
    identification_.Apply();
    ChooseVehicleByVin();
}

void IdentificationModel::ChooseVehicleByVin() {
    if (!IsOpen()) return;
    const TripRecord& trip = identification_.Current();
    if (!trip.Vehicle.empty() || trip.vin.empty()) return;
    const auto known = std::find_if(vehicles_.begin(), vehicles_.end(),
                                    [&](const VehicleRecord& vehicle) { return SameVin(vehicle.VIN, trip.vin); });
    // The choices are the blank entry, then the vehicles in list order.
    if (known != vehicles_.end()) SelectVehicle(static_cast<size_t>(known - vehicles_.begin()) + 1);
}

}  // namespace odrik::vm
