#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DeviceTime.h"
#include "FaultPlan.h"

namespace odrik::sim {

struct SimOptions {
    enum class Action { Serve, WriteTrips, Help, Version };
    Action action = Action::Serve;

    std::string linkPath;
    std::string stateFolder;
    std::string tripFile;    // write-trips
    std::string flashImage;  // a trip file to load as the flash content
    bool startInBootLoader = false;
    bool pace = false;

    // Used when the state folder is created (and by write-trips).
    int trips = 3;
    int days = 0;                         // not 0: the trips of that many days, in place of --trips
    std::optional<DeviceTime> lastStart;  // the start of the last trip
    uint64_t seed = 1;
    std::vector<uint8_t> pids;  // empty: the default list
    std::optional<std::string> serialNumber;
    std::optional<size_t> capacitySectors;

    FaultPlan faults;
};

// Reads the command line (without the program name). On a mistake gives false and says why.
bool ParseSimOptions(const std::vector<std::string>& arguments, SimOptions& options, std::string& error);

extern const char* const kSimUsage;

}  // namespace odrik::sim
