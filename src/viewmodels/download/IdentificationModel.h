#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/database/Records.h"
#include "viewmodels/download/TripIdentification.h"

namespace odrik::vm {

// The "Identify Vehicle/ Driver" dialog without widgets. Beyond walking the trips, it recognises a
// new trip's car: a trip without a vehicle whose VIN a known vehicle carries is shown with that
// vehicle chosen, and the user can still change it.
class IdentificationModel {
public:
    IdentificationModel(std::vector<TripRecord>& records, IdentificationLists lists);

    bool IsOpen() const { return identification_.IsOpen(); }
    std::array<std::string, 5> Texts() const { return identification_.Texts(); }
    const std::vector<std::string>& VehicleChoices() const { return identification_.VehicleChoices(); }
    const std::vector<std::string>& DriverChoices() const { return identification_.DriverChoices(); }
    std::optional<size_t> VehicleSelection() const { return identification_.VehicleSelection(); }
    std::optional<size_t> DriverSelection() const { return identification_.DriverSelection(); }
    void SelectVehicle(std::optional<size_t> choice) { identification_.SelectVehicle(choice); }
    void SelectDriver(std::optional<size_t> choice) { identification_.SelectDriver(choice); }
    // The VIN the new vehicle entry starts with: the shown trip's.
    std::string CurrentVin() const { return IsOpen() ? identification_.Current().vin : std::string(); }

    void Apply();
    void ApplyToAll() { identification_.ApplyToAll(); }
    // The question to ask before Apply to All joins trips of several VINs under one vehicle; empty
    // when there is nothing to ask.
    std::string ApplyToAllQuestion() const;
    void Close() { identification_.Close(); }
    bool NewVehicle(const std::string& vin, const std::string& name, int32_t busType) {
        return identification_.NewVehicle(vin, name, busType);
    }
    bool NewDriver(const std::string& driverId, const std::string& name) {
        return identification_.NewDriver(driverId, name);
    }

private:
    void ChooseVehicleByVin();

    const VehicleList& vehicles_;
    TripIdentification identification_;
};

}  // namespace odrik::vm
