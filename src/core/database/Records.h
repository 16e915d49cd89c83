#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"

namespace odrik {

// The user's lists and the log records, as read from the trip and catalogue databases. Texts are
// cut to their field width minus one where they enter (the widths are given beside each field).

struct BusTypeRecord {
    int32_t ID = 0;
    std::string BusName;  // 32
};

struct DriverRecord {
    std::string DriverID;  // 24
    std::string Name;      // 50
};

struct VehicleRecord {
    int32_t ID = 0;
    std::string VIN;   // 18
    std::string Name;  // 50
    int32_t BusType = 0;
};

struct DeviceRecord {
    std::string DeviceNo;  // 10
    std::string Name;      // 50
};

struct ActivityRecord {
    int32_t ID = 0;
    int32_t DateF = 0;
    int32_t TimeF = 0;
    int32_t iActive = 0;  // event code 1 to 7
    std::string Device;   // 50
};

struct FuelEntryRecord {
    int32_t ID = 0;  // 0 while not stored
    int32_t DateF = 0;
    std::string Vehicle;  // 50
    float Bill = 0.0f;
    float Amount = 0.0f;
};

using BusTypeList = std::vector<BusTypeRecord>;
using DriverList = std::vector<DriverRecord>;
using VehicleList = std::vector<VehicleRecord>;
using DeviceList = std::vector<DeviceRecord>;

}  // namespace odrik
