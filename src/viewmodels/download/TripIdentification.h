#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/Records.h"
#include "core/trip/TripRecord.h"

namespace odrik {

class CTripDatabase;

// The program's records that identifying trips reads and extends.
struct IdentificationLists {
    CTripDatabase& database;
    VehicleList& vehicles;
    DriverList& drivers;
    int32_t& vehicleCounter;               // the highest vehicle number handed out in this run of the program
    std::function<void()> onListsChanged;  // refreshes the pages' filter lists; may be empty
};

// The five lines shown for trip `index` (0-based) of `count`: two lines of explanation, "Trip k of
// n", the trip's start time and its VIN.
std::array<std::string, 5> IdentificationTexts(const TripRecord& trip, size_t index, size_t count);

// The logic of the "Identify Vehicle/ Driver" dialog: walks a run's new trips (those not stored
// before, which keep their names) one by one and gives each a vehicle and a driver chosen from the
// known ones (or created on the spot). It changes the
// records in place; a closed identification changes nothing more.
//
// Each choice list starts with a blank entry (a single blank, what Apply stores when it is chosen),
// then the names in list order. "No selection" reads as an empty text.
class TripIdentification {
public:
    TripIdentification(std::vector<TripRecord>& records, IdentificationLists lists);

    bool IsOpen() const { return open_; }
    size_t Index() const { return index_; }

    // The lines shown for the current trip (IdentificationTexts); empty once closed.
    std::array<std::string, 5> Texts() const;

    const std::vector<std::string>& VehicleChoices() const { return vehicleChoices_; }
    const std::vector<std::string>& DriverChoices() const { return driverChoices_; }
    std::optional<size_t> VehicleSelection() const { return vehicleSelection_; }
    std::optional<size_t> DriverSelection() const { return driverSelection_; }
    void SelectVehicle(std::optional<size_t> choice);
    void SelectDriver(std::optional<size_t> choice);
    // Selects the first entry equal to `name` ignoring letter case; false (and no selection) when none is.
    bool SelectVehicleNamed(std::string_view name);
    bool SelectDriverNamed(std::string_view name);

    // Gives the current trip the two chosen names and moves to the next; closes after the last.
    void Apply();
    // Gives every new trip of the run the two chosen names and closes.
    void ApplyToAll();
    // True when the new trips carry more than one VIN: Apply to All would give several cars one name.
    bool ApplyToAllJoinsVins() const;
    // Closes; trips not yet applied keep the names they had.
    void Close() { open_ = false; }

    // Creates a vehicle (the next vehicle number; the VIN is usually the current trip's) in the
    // database and the vehicle list, then refills the vehicle choices with the new vehicle selected
    // (it was made for the trip shown). A vehicle (driver) of that name created by another run
    // meanwhile is taken instead of a second one; a driver ID another driver has is made unique.
    // False, with nothing added to the list, when the database refused it (reported).
    bool NewVehicle(const std::string& vin, const std::string& name, int32_t busType);
    // An empty `driverId` is found from the name (UniqueDriverId).
    bool NewDriver(const std::string& driverId, const std::string& name);
    // After the lists were changed elsewhere (the record dialogs): choices refilled, blank selected.
    void RefillVehicleChoices();
    void RefillDriverChoices();

    // The trip shown; only while open.
    const TripRecord& Current() const { return records_[newTrips_[index_]]; }

private:
    void ShowCurrent();
    std::string ChosenVehicle() const;
    std::string ChosenDriver() const;

    std::vector<TripRecord>& records_;
    std::vector<size_t> newTrips_;  // the records walked: those not stored before, in order
    IdentificationLists lists_;
    size_t index_ = 0;
    bool open_ = true;
    std::vector<std::string> vehicleChoices_;
    std::vector<std::string> driverChoices_;
    std::optional<size_t> vehicleSelection_;
    std::optional<size_t> driverSelection_;
};

}  // namespace odrik
