/*
 * Fills the flat table lazily: the constructor marks every entry unknown, and First calls Fill the
 * first time it finds a reading's entry unknown.
 */
#include "core/trip/PidNumberTable.h"

#include <algorithm>

namespace odrik {
PidNumberTable::PidNumberTable(const PidCatalogue& pids, int metric, uint8_t id)
    : pids_(pids),
      metric_(metric),
      id_(id),
      dataLength_(static_cast<size_t>(std::max<int32_t>(GetPidLayout(pids, id).dataLength, 0))),
      entries_(dataLength_ > 0 && dataLength_ <= kMaxTableBytes ? size_t{1} << (8 * dataLength_) : 0) {
    for (std::atomic<uint32_t>& entry : entries_) entry.store(kUnknown, std::memory_order_relaxed);
}

float PidNumberTable::Compute(const uint8_t* payload, size_t size, size_t offset) const {
    return GetPidNumber(pids_, metric_, id_, offset, payload, size).first;
}

float PidNumberTable::Fill(size_t key, const uint8_t* payload, size_t size, size_t offset) const {
    const float number = Compute(payload, size, offset);
    // Relaxed order suffices: each entry is one word, and every thread storing it stores the same
    // bits.
    entries_[key].store(std::bit_cast<uint32_t>(number), std::memory_order_relaxed);
    return number;
}

}  // namespace odrik
