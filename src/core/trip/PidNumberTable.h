#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pid/PidCatalogue.h"

namespace odrik {

// The first number of one PID (GetPidNumber) by the PID's data bytes, kept in a flat table with one
// entry for every possible reading of a PID of one or two data bytes. Computing a number evaluates
// the PID's formula, while trips repeat few distinct readings: decoding asks for the air flow of
// every sample. Entries are filled as readings first come, so one table serves every decoder of the
// same catalogue and unit setting, on any thread: two threads may compute an entry at once, and both
// store the same number. A PID of more than two data bytes is computed every time.
// The catalogue must outlive the table and must not change meanwhile.
class PidNumberTable {
public:
    PidNumberTable(const PidCatalogue& pids, int metric, uint8_t id);

    // The number of the PID whose data start at `offset` of the `size` bytes at `payload`.
    float First(const uint8_t* payload, size_t size, size_t offset) const;

private:
    static constexpr size_t kMaxTableBytes = 2;

    const PidCatalogue& pids_;
    int metric_;
    uint8_t id_;
    size_t dataLength_;
    // By the data bytes read as one big-endian number: the number's bits, or kUnknown. A number
    // whose bits happen to be kUnknown (one particular not-a-number) is simply computed every time.
    static constexpr uint32_t kUnknown = 0x7FC0DEADu;
    mutable std::vector<std::atomic<uint32_t>> entries_;
};

}  // namespace odrik
