#pragma once
#include <cstdint>
#include <vector>

namespace odrik::sim {

// What the car reports at one moment, in physical units; the PID encoders turn it into OBD bytes.
struct EngineState {
    double rpm = 800;
    double speedKmh = 0;
    double mafGramsPerSecond = 3.0;
    double loadPercent = 20;
    double throttlePercent = 14;
    double coolantC = 85;
    double intakeAirC = 25;
    double ambientC = 20;
    double oilC = 80;
    double fuelLevelPercent = 60;
    double shortFuelTrimPercent = 0;
    double longFuelTrimPercent = 0;
    double manifoldKpa = 35;
    double barometricKpa = 101;
    double timingAdvanceDeg = 10;
    double moduleVolts = 14.1;
    double fuelRateLitresPerHour = 0.8;
    double runSeconds = 0;
    int distanceWithMilKm = 0;
    bool milOn = false;
    int troubleCodeCount = 0;
};

// One entry of the logger's own table of the common mode 01 PIDs.
struct SimPid {
    uint8_t id;
    uint8_t dataLength;  // bytes in a sample
    const char* name;
};

// The logger's PID table, by ascending id.
const std::vector<SimPid>& SimPidTable();

// Data length of a PID: from the table above, or of any other service 01 PID; 0 for one that no
// car reports (it then adds no bytes to a sample).
uint8_t PidDataLength(uint8_t pid);

// The data bytes of one PID for the given state: zero bytes of its length for a PID the table
// does not model, none for an unknown PID.
std::vector<uint8_t> EncodePid(uint8_t pid, const EngineState& state);
void AppendPidData(uint8_t pid, const EngineState& state, std::vector<uint8_t>& out);

// A sample body: the data of every PID of `pids`, concatenated in list order.
std::vector<uint8_t> EncodeSample(const std::vector<uint8_t>& pids, const EngineState& state);

// The PIDs a logger logs out of the box (0x01 and 0x0D are always among them).
const std::vector<uint8_t>& DefaultLoggedPids();

}  // namespace odrik::sim
