#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/database/Records.h"
#include "core/pid/PidCatalogue.h"

namespace odrik::vm {

// A drop-down list: its entries, a value per entry where the list carries one, the entry chosen and
// the text it shows (which a user may also type into an editable box).
struct ChoiceBox {
    std::vector<std::string> entries;
    std::vector<int32_t> values;  // empty, or one per entry
    std::optional<size_t> selected;
    std::string text;

    void Select(std::optional<size_t> entry) {
        selected = entry;
        text = entry ? entries[*entry] : std::string();
    }
};

// The shared fillers of the program's choice lists. A filter refill keeps no selection: its text
// becomes empty, which filters nothing, as "All" does.
void FillVehicleFilter(ChoiceBox& box, const VehicleList& vehicles);  // "All", then every vehicle name
void FillDriverFilter(ChoiceBox& box, const DriverList& drivers);
void FillDeviceFilter(ChoiceBox& box, const DeviceList& devices);

// What a filter box filters by: nothing for its "All" entry (the first) or an empty text, the name
// otherwise. A record named like the "All" word is still a name when its own entry is chosen; typed
// without choosing an entry, the word means "All".
std::string FilterValue(const ChoiceBox& box);

// A single blank first, then the names; the blank entry is selected.
void FillVehicleChoice(ChoiceBox& box, const VehicleList& vehicles);
void FillDriverChoice(ChoiceBox& box, const DriverList& drivers);

// An empty entry of value 0, then every bus name with its ID as value; the first entry is selected.
void FillBusTypeChoice(ChoiceBox& box, const BusTypeList& busTypes);

// An empty entry of value 0, then the description of every catalogue PID of calculation type 1 whose
// ID is in `pidList`, in catalogue order, with the PID ID as value. The entry of `selectedPid` is
// selected, or the empty entry.
void FillPidChoice(ChoiceBox& box, const PidCatalogue& catalogue, uint8_t selectedPid,
                   const std::vector<uint8_t>& pidList);

std::vector<std::string> BusTypeNames(const BusTypeList& busTypes);
// The bus name of that ID, or an empty text.
std::string BusTypeName(const BusTypeList& busTypes, int32_t id);
// The ID of that bus name, or 0 when no bus type has it.
int32_t BusTypeId(const BusTypeList& busTypes, std::string_view name);
// The bus type of the first vehicle named exactly `name`, or 0.
int32_t VehicleBusType(const VehicleList& vehicles, std::string_view name);

}  // namespace odrik::vm
