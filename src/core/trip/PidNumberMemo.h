#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/pid/PidCatalogue.h"

namespace odrik {

// The first number of one PID (GetPidNumber), remembered by the PID's data bytes. Computing it
// evaluates the PID's formula, while a trip repeats few distinct readings: decoding a trip asks for
// the air flow of every sample. The catalogue and the unit setting must not change meanwhile.
class PidNumberMemo {
public:
    PidNumberMemo(const PidCatalogue& pids, int metric, uint8_t id);

    // The number of the PID whose data start at `offset` of the `size` bytes at `payload`.
    float First(const uint8_t* payload, size_t size, size_t offset);

private:
    float Compute(const uint8_t* payload, size_t size, size_t offset);

    const PidCatalogue& pids_;
    int metric_;
    uint8_t id_;
    size_t dataLength_;
    std::unordered_map<uint64_t, float> known_;  // by the data bytes, when they fit a key
    std::vector<uint8_t> scratch_;
};

}  // namespace odrik
