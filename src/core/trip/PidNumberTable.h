#pragma once
#include <atomic>
#include <bit>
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
    // The look-up of a known reading is inline: decoding asks once per sample, and a call costs
    // about as much as the look-up itself.
    float First(const uint8_t* payload, size_t size, size_t offset) const {
        // Data cut short by the payload's end have no entry: they are computed as they are.
        if (entries_.empty() || offset > size || size - offset < dataLength_) return Compute(payload, size, offset);
        size_t key = 0;
        for (size_t i = 0; i < dataLength_; ++i) key = key << 8 | payload[offset + i];
        const uint32_t known = entries_[key].load(std::memory_order_relaxed);
        if (known != kUnknown) return std::bit_cast<float>(known);
        return Fill(key, payload, size, offset);
    }

private:
    float Compute(const uint8_t* payload, size_t size, size_t offset) const;
    // Computes the entry of `key` and keeps it.
    float Fill(size_t key, const uint8_t* payload, size_t size, size_t offset) const;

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
