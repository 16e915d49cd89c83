#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pid/FormulaEval.h"

namespace odrik {

// One OBD mode 01 parameter of the catalogue, with the formulas that turn its raw bytes into values.
// A PID's formulas, parsed once when the catalogue is read: a trip's samples evaluate them tens of
// thousands of times.
struct PidFormulas {
    CompiledFormula first;        // Func1[0] over X1..Xn
    CompiledFormula second;       // Func2[0] over Xn+1..X2n
    CompiledFormula conversion1;  // UnitFun1 over X1
    CompiledFormula conversion2;  // UnitFun2 over X1
};

struct PidInfo {
    uint8_t ID = 0;
    std::string szDesc;    // 100; oxygen sensors: two alternatives separated by '|'
    std::string szUnit;    // 20, shown with Metric = 1
    std::string szSIUnit;  // 20, shown with Metric = 0
    int32_t paraNum = 0;   // data bytes in a sample
    int32_t PointNum = 0;
    int32_t formula = 0;   // calculation type 1..6; 0 or less: no units, conversions or functions
    std::string UnitFun1;  // 50, converts the first value (X1) from metric
    std::string UnitFun2;  // 50, the same for the second value
    std::string szValue;   // 30, written by CalcPidValue
    std::vector<std::string> Func1;
    std::vector<std::string> Func2;  // not empty: a two-value PID
    // Set by CompilePidFormulas; a formula whose text no longer matches its compiled form (or a
    // record made without them) is parsed where it is evaluated.
    std::shared_ptr<const PidFormulas> compiled;
};

// Parses the formulas of a catalogue record once (after its terms are read).
void CompilePidFormulas(PidInfo& pid);

struct DtcInfo {
    int32_t BusType = 0;
    uint16_t CodeVale = 0;  // first byte * 256 + second byte
    std::string szDesc;     // 258; starts with the five-character code
};

// PIDs whose values the program itself reads, beyond showing them.
constexpr uint8_t kMonitorStatusPid = 0x01;
constexpr uint8_t kEngineSpeedPid = 0x0C;
constexpr uint8_t kVehicleSpeedPid = 0x0D;
constexpr uint8_t kMafPid = 0x10;  // air flow, the source of the fuel figures
// The logger logs these whatever it is told to log.
constexpr uint8_t kAlwaysLoggedPids[] = {kMonitorStatusPid, kVehicleSpeedPid};

// The bytes a PID's value takes in a sample; a negative length in the catalogue counts as none.
inline size_t SampleBytes(const PidInfo& pid) { return pid.paraNum > 0 ? static_cast<size_t>(pid.paraNum) : 0; }

// The calculation types of `PidInfo::formula`.
enum PidCalculationType : int32_t {
    kPidFormula = 1,         // Func1 (and Func2) over the data bytes X1..Xn
    kPidBitState = 2,        // the text of the lowest set bit
    kPidEnumeration = 3,     // the k-th text for byte value k
    kPidHex = 4,             // a prefix and the bytes in hex
    kPidVapourPressure = 5,  // PID 0x32 only
    kPidMilStatus = 6,       // PID 0x01 only
};

// A value never reads more than the first this many of a PID's data bytes.
constexpr int32_t kMaxPidValueBytes = 10;

// The oxygen-sensor PIDs (0x14-0x1B, 0x24-0x2B, 0x34-0x3B), whose description holds two names
// separated by '|': the first for the sensor layout of PID 0x13, the second for that of PID 0x1D.
[[nodiscard]] bool IsOxygenSensorPid(uint8_t id);

using PidCatalogue = std::vector<PidInfo>;
using DtcCatalogue = std::vector<DtcInfo>;

struct PidLayout {
    int32_t dataLength = 0;  // 0 for an unknown PID
    int32_t valueCount = 0;  // 1 or 2; not set for an unknown PID
    int32_t type = -1;       // calculation type; -1 for an unknown PID
};

struct PidNumbers {
    float first = 0.0f;
    float second = 0.0f;
};

// The first record with this ID, copied; false (and `pid` untouched) when there is none.
[[nodiscard]] bool FindPid(const PidCatalogue& catalogue, uint8_t id, PidInfo& pid);

PidLayout GetPidLayout(const PidCatalogue& catalogue, uint8_t id);

// A sample holds the values of a trip's PIDs back to back, in the order of its PID list. Calls
// `visit(id, offset)` for each PID of the list with where its value begins; a PID missing from
// the catalogue takes no bytes.
template <class Visit>
void ForEachSampleOffset(const PidCatalogue& catalogue, const uint8_t* pids, size_t count, Visit&& visit) {
    size_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        visit(pids[i], offset);
        const int32_t length = GetPidLayout(catalogue, pids[i]).dataLength;
        if (length > 0) offset += static_cast<size_t>(length);
    }
}

// Computes `pid.szValue` and the numbers from the PID's data bytes (at most the first 10 are read).
// False, with nothing written, when a formula type has no formula or `dataSize` holds fewer bytes
// than the PID's length: a value is never made up from bytes that are not there.
// `metric`: 1 the catalogue's units, 0 the other unit system.
[[nodiscard]] bool CalcPidValue(PidInfo& pid, const uint8_t* data, size_t dataSize, int metric, PidNumbers& numbers);

// Walks a sample or freeze-frame payload whose layout is `pids`. Fills `values` with one record per
// PID (only those in `filter` when it is not empty) carrying its value text, without the formula
// terms; a PID whose value cannot be computed (no formula, data past the payload's end) shows
// "error". An unknown PID adds a "can't find" record and stops the walk, which then returns false.
[[nodiscard]] bool DecodeSampleValues(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pids,
                                      const std::vector<uint8_t>& payload, const std::vector<uint8_t>& filter,
                                      std::vector<PidInfo>& values);

// The numbers of one PID whose data starts at `offset` of the payload; 0, 0 when it has none (an
// unknown PID, a failing formula, a type without numbers, data past the payload's end). They
// follow `metric` like the value texts.
PidNumbers GetPidNumber(const PidCatalogue& catalogue, int metric, uint8_t id, size_t offset,
                        const std::vector<uint8_t>& payload);
// The same over the `size` bytes at `payload`.
PidNumbers GetPidNumber(const PidCatalogue& catalogue, int metric, uint8_t id, size_t offset, const uint8_t* payload,
                        size_t size);

struct DtcText {
    bool found = false;
    std::string code;         // at most 5 characters
    std::string description;  // at most 209 characters
};

DtcText FindDtcText(const DtcCatalogue& catalogue, int32_t busType, uint8_t first, uint8_t second);

}  // namespace odrik
