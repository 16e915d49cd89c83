#include "viewmodels/download/TripIdentification.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/base/TextCompare.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordKeys.h"
#include "core/database/RecordMaintenance.h"

namespace odrik {
namespace {

constexpr const char* kBlankEntry = " ";

struct ShownText {
    int id;
    const char* fallback;  // when the message cannot be found
};
constexpr ShownText kIntroLine1{265,
                                "Unidentified vehicle(s) and driver(s) detected! Select from the list below or create"};
constexpr ShownText kIntroLine2{266, "new IDs for them to associate them with downloaded trip(s)."};
constexpr ShownText kTripOf{267, "Trip %d of %d"};
constexpr ShownText kStartTime{279, "Trip start time"};
constexpr ShownText kVin{280, "VIN"};

std::string Text(const ShownText& text) { return MsgOr(text.id, text.fallback); }

// A record created, or found created by another run meanwhile, joins the list unless it is there.
template <typename Record>
void AddUnlisted(std::vector<Record>& list, Record record, std::string Record::*name) {
    const bool listed =
        std::any_of(list.begin(), list.end(), [&](const Record& other) { return other.*name == record.*name; });
    if (!listed) list.push_back(std::move(record));
}

// "Trip %d of %d" with the two numbers. The text may come from a translation, so only "%d" is
// replaced and anything else is kept as it stands: no translation can make it read what is not there.
std::string WithNumbers(const std::string& format, int first, int second) {
    std::string text;
    const int numbers[] = {first, second};
    size_t used = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%d") == 0 && used < 2) {
            text += std::to_string(numbers[used++]);
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::optional<size_t> FindIgnoringCase(const std::vector<std::string>& choices, std::string_view name) {
    const auto it = std::find_if(choices.begin(), choices.end(),
                                 [&](const std::string& choice) { return EqualIgnoringCase(choice, name); });
    if (it == choices.end()) return std::nullopt;
    return static_cast<size_t>(it - choices.begin());
}

template <typename List>
std::vector<std::string> ChoicesOf(const List& list) {
    std::vector<std::string> choices{kBlankEntry};
    for (const auto& record : list) choices.push_back(record.Name);
    return choices;
}

std::string Chosen(const std::vector<std::string>& choices, std::optional<size_t> selection) {
    return selection && *selection < choices.size() ? choices[*selection] : std::string();
}

}  // namespace

TripIdentification::TripIdentification(std::vector<TripRecord>& records, IdentificationLists lists)
    : records_(records), lists_(std::move(lists)) {
    // Trips stored before keep their names: only the new ones are asked for.
    for (size_t i = 0; i < records_.size(); ++i) {
        if (records_[i].ID <= 0 && !records_[i].removed) newTrips_.push_back(i);
    }
    RefillVehicleChoices();
    RefillDriverChoices();
    open_ = !newTrips_.empty();
    if (open_) ShowCurrent();
}

std::array<std::string, 5> IdentificationTexts(const TripRecord& trip, size_t index, size_t count) {
    return {Text(kIntroLine1), Text(kIntroLine2),
            WithNumbers(Text(kTripOf), static_cast<int>(index + 1), static_cast<int>(count)),
            Text(kStartTime) + ":   " + FormatDateTime(trip.TimeF, trip.DateF), Text(kVin) + ": " + trip.vin};
}

std::array<std::string, 5> TripIdentification::Texts() const {
    if (!open_) return {};
    return IdentificationTexts(Current(), index_, newTrips_.size());
}

void TripIdentification::SelectVehicle(std::optional<size_t> choice) {
    vehicleSelection_ = choice && *choice < vehicleChoices_.size() ? choice : std::nullopt;
}

void TripIdentification::SelectDriver(std::optional<size_t> choice) {
    driverSelection_ = choice && *choice < driverChoices_.size() ? choice : std::nullopt;
}

bool TripIdentification::SelectVehicleNamed(std::string_view name) {
    vehicleSelection_ = FindIgnoringCase(vehicleChoices_, name);
    return vehicleSelection_.has_value();
}

bool TripIdentification::SelectDriverNamed(std::string_view name) {
    driverSelection_ = FindIgnoringCase(driverChoices_, name);
    return driverSelection_.has_value();
}

void TripIdentification::Apply() {
    if (!open_) return;
    TripRecord& trip = records_[newTrips_[index_]];
    trip.Vehicle = ChosenVehicle();
    trip.Driver = ChosenDriver();
    if (++index_ == newTrips_.size()) {
        open_ = false;
        return;
    }
    ShowCurrent();
}

void TripIdentification::ApplyToAll() {
    if (!open_) return;
    const std::string vehicle = ChosenVehicle();
    const std::string driver = ChosenDriver();
    for (const size_t record : newTrips_) {
        records_[record].Vehicle = vehicle;
        records_[record].Driver = driver;
    }
    open_ = false;
}

bool TripIdentification::ApplyToAllJoinsVins() const {
    const std::string* firstVin = nullptr;
    for (const size_t record : newTrips_) {
        const std::string& vin = records_[record].vin;
        if (vin.empty()) continue;
        if (firstVin != nullptr && !EqualIgnoringCase(*firstVin, vin)) return true;
        firstVin = &vin;
    }
    return false;
}

bool TripIdentification::NewVehicle(const std::string& vin, const std::string& name, int32_t busType) {
    // A vehicle is known by its name: one without is no record.
    if (name.find_first_not_of(' ') == std::string::npos) return false;
    VehicleRecord vehicle;
    vehicle.VIN = CutToWidth(vin, width::kVin);
    vehicle.Name = CutToWidth(name, width::kName);
    vehicle.BusType = busType;
    // Above every number the list knows too (the record dialog hands numbers out before it saves).
    NextVehicleId(lists_.vehicles, lists_.vehicleCounter);
    --lists_.vehicleCounter;
    // Another run may have created a vehicle of that name meanwhile: it is the one taken then.
    if (FindOrCreateVehicle(lists_.database, vehicle, lists_.vehicleCounter) == RecordCreation::Failed) return false;
    const std::string chosen = vehicle.Name;
    AddUnlisted(lists_.vehicles, std::move(vehicle), &VehicleRecord::Name);
    if (lists_.onListsChanged) lists_.onListsChanged();
    RefillVehicleChoices();
    SelectVehicleNamed(chosen);  // created for this trip: chosen for it
    return true;
}

bool TripIdentification::NewDriver(const std::string& driverId, const std::string& name) {
    // A driver is known by a name or an ID: one without either is no record.
    const bool noId = driverId.find_first_not_of(' ') == std::string::npos;
    if (noId && name.find_first_not_of(' ') == std::string::npos) return false;
    DriverRecord driver;
    // Without an ID, the name gives it, made unique as an import makes it.
    driver.DriverID = CutToWidth(noId ? UniqueDriverId(lists_.drivers, name) : driverId, width::kDriverId);
    driver.Name = CutToWidth(name, width::kName);
    if (FindOrCreateDriver(lists_.database, driver) == RecordCreation::Failed) return false;
    const std::string chosen = driver.Name;
    AddUnlisted(lists_.drivers, std::move(driver), &DriverRecord::Name);
    if (lists_.onListsChanged) lists_.onListsChanged();
    RefillDriverChoices();
    SelectDriverNamed(chosen);
    return true;
}

void TripIdentification::RefillVehicleChoices() {
    vehicleChoices_ = ChoicesOf(lists_.vehicles);
    vehicleSelection_ = 0;
}

void TripIdentification::RefillDriverChoices() {
    driverChoices_ = ChoicesOf(lists_.drivers);
    driverSelection_ = 0;
}

void TripIdentification::ShowCurrent() {
    SelectVehicleNamed(Current().Vehicle);
    SelectDriverNamed(Current().Driver);
}

std::string TripIdentification::ChosenVehicle() const {
    return CutToWidth(Chosen(vehicleChoices_, vehicleSelection_), width::kName);
}

std::string TripIdentification::ChosenDriver() const {
    return CutToWidth(Chosen(driverChoices_, driverSelection_), width::kName);
}

}  // namespace odrik
