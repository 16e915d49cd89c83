#include "core/trip/PidNumberTable.h"

#include <algorithm>
#include <bit>

namespace odrik {
PidNumberTable::PidNumberTable(const PidCatalogue& pids, int metric, uint8_t id)
    : pids_(pids),
      metric_(metric),
      id_(id),
      dataLength_(static_cast<size_t>(std::max<int32_t>(GetPidLayout(pids, id).dataLength, 0))),
      entries_(dataLength_ > 0 && dataLength_ <= kMaxTableBytes ? size_t{1} << (8 * dataLength_) : 0) {
    for (std::atomic<uint32_t>& entry : entries_) entry.store(kUnknown, std::memory_order_relaxed);
}

float PidNumberTable::First(const uint8_t* payload, size_t size, size_t offset) const {
    // Data cut short by the payload's end have no entry: they are computed as they are.
    if (entries_.empty() || offset > size || size - offset < dataLength_) {
        return GetPidNumber(pids_, metric_, id_, offset, payload, size).first;
    }
    size_t key = 0;
    for (size_t i = 0; i < dataLength_; ++i) key = key << 8 | payload[offset + i];
    std::atomic<uint32_t>& entry = entries_[key];
    const uint32_t known = entry.load(std::memory_order_relaxed);
    if (known != kUnknown) return std::bit_cast<float>(known);
    const float number = GetPidNumber(pids_, metric_, id_, offset, payload, size).first;
    entry.store(std::bit_cast<uint32_t>(number), std::memory_order_relaxed);
    return number;
}

}  // namespace odrik
