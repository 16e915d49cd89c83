/*
 * Fills ChoiceBox models for the program's drop-downs from record lists, and looks bus types up by
 * name or ID. Filter lists start with the all-entry message and carry no values. Choice lists
 * start with a blank entry; for bus types and PIDs they keep values parallel to entries, so
 * values[i] belongs to entries[i].
 */
#include "viewmodels/app/ChoiceLists.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/database/ReportQueries.h"

namespace odrik::vm {
namespace {

constexpr int kAllMessage = 281;

template <typename Records>
void FillNames(ChoiceBox& box, const Records& records, std::string first, std::optional<size_t> selected) {
    // Name lists carry no values, so any values left by an earlier fill are dropped, keeping
    // values empty or one per entry.
    box.entries = {std::move(first)};
    box.values.clear();
    for (const auto& record : records) box.entries.push_back(record.Name);
    // Filters pass no selection, which leaves the text empty; choices pass 0, which shows the
    // first entry.
    box.Select(selected);
}

}  // namespace

void FillVehicleFilter(ChoiceBox& box, const VehicleList& vehicles) {
    FillNames(box, vehicles, Msg(kAllMessage), std::nullopt);
}

void FillDriverFilter(ChoiceBox& box, const DriverList& drivers) {
    FillNames(box, drivers, Msg(kAllMessage), std::nullopt);
}

void FillDeviceFilter(ChoiceBox& box, const DeviceList& devices) {
    FillNames(box, devices, Msg(kAllMessage), std::nullopt);
}

std::string FilterValue(const ChoiceBox& box) {
    // A chosen entry wins over the text. Index 0 is the all-entry and filters nothing; any other
    // index gives that record's name, even one that reads like the all-word.
    if (box.selected) return *box.selected == 0 ? std::string() : box.entries[*box.selected];
    // With no entry chosen, the typed text filters, unless it equals AllFilterWord().
    return box.text == AllFilterWord() ? std::string() : box.text;
}

void FillVehicleChoice(ChoiceBox& box, const VehicleList& vehicles) { FillNames(box, vehicles, " ", 0); }

void FillDriverChoice(ChoiceBox& box, const DriverList& drivers) { FillNames(box, drivers, " ", 0); }

void FillBusTypeChoice(ChoiceBox& box, const BusTypeList& busTypes) {
    box.entries = {""};
    box.values = {0};
    for (const BusTypeRecord& busType : busTypes) {
        box.entries.push_back(busType.BusName);
        box.values.push_back(busType.ID);
    }
    box.Select(0);
}

void FillPidChoice(ChoiceBox& box, const PidCatalogue& catalogue, uint8_t selectedPid,
                   const std::vector<uint8_t>& pidList) {
    box.entries = {""};
    box.values = {0};
    size_t selected = 0;
    for (const PidInfo& pid : catalogue) {
        // PIDs of another formula, and PIDs absent from pidList, get no entry.
        if (pid.formula != kPidFormula || std::find(pidList.begin(), pidList.end(), pid.ID) == pidList.end()) continue;
        // The selected == 0 test keeps the first match if the catalogue lists an ID twice.
        // entries.size() before the push is the new entry's index, so a match that is the third
        // PID kept gets index 3.
        if (pid.ID == selectedPid && selected == 0) selected = box.entries.size();
        box.entries.push_back(pid.szDesc);
        box.values.push_back(pid.ID);
    }
    box.Select(selected);
}

std::vector<std::string> BusTypeNames(const BusTypeList& busTypes) {
    std::vector<std::string> names;
    for (const BusTypeRecord& busType : busTypes) names.push_back(busType.BusName);
    return names;
}

std::string BusTypeName(const BusTypeList& busTypes, int32_t id) {
    for (const BusTypeRecord& busType : busTypes) {
        // The first match in list order wins, here and in the lookups below. No match yields the
        // empty text or 0, the value of the blank entry.
        if (busType.ID == id) return busType.BusName;
    }
    return {};
}

int32_t BusTypeId(const BusTypeList& busTypes, std::string_view name) {
    for (const BusTypeRecord& busType : busTypes) {
        if (busType.BusName == name) return busType.ID;
    }
    return 0;
}

int32_t VehicleBusType(const VehicleList& vehicles, std::string_view name) {
    for (const VehicleRecord& vehicle : vehicles) {
        if (vehicle.Name == name) return vehicle.BusType;
    }
    return 0;
}

}  // namespace odrik::vm
