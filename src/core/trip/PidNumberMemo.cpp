/*
 * Caches the first number of one PID in a hash map keyed by the PID's data bytes, and computes
 * through GetPidNumber when the data cannot form a key or the reading is new.
 */
#include "core/trip/PidNumberMemo.h"

#include <algorithm>

namespace odrik {
namespace {

constexpr size_t kMaxKeyBytes = sizeof(uint64_t);

}  // namespace

PidNumberMemo::PidNumberMemo(const PidCatalogue& pids, int metric, uint8_t id)
    : pids_(pids),
      metric_(metric),
      id_(id),
      dataLength_(static_cast<size_t>(std::max<int32_t>(GetPidLayout(pids, id).dataLength, 0))) {}

float PidNumberMemo::First(const uint8_t* payload, size_t size, size_t offset) {
    // Data cut short by the payload's end, or too long for a key, are computed every time.
    if (dataLength_ == 0 || dataLength_ > kMaxKeyBytes || offset > size || size - offset < dataLength_) {
        return Compute(payload, size, offset);
    }
    uint64_t key = 0;
    // Big-endian key: data bytes 0x01 0x2C give 0x012C; up to eight bytes fit the uint64_t.
    for (size_t i = 0; i < dataLength_; ++i) key = key << 8 | payload[offset + i];
    const auto found = known_.find(key);
    if (found != known_.end()) return found->second;
    const float number = Compute(payload, size, offset);
    known_.emplace(key, number);
    return number;
}

float PidNumberMemo::Compute(const uint8_t* payload, size_t size, size_t offset) {
    // GetPidNumber is given a vector here, so the payload is copied into a buffer reused from call
    // to call.
    scratch_.assign(payload, payload + size);
    return GetPidNumber(pids_, metric_, id_, offset, scratch_).first;
}

}  // namespace odrik
