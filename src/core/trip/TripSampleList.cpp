#include "core/trip/TripSampleList.h"

#include <algorithm>

#include "core/base/TripEncodings.h"

namespace odrik {

void TripSampleList::Append(int32_t speed, float maf, std::string_view flow) {
    text_.append(flow);
    figures_.push_back({speed, maf});
    ends_.push_back(text_.size());
}

void TripSampleList::AppendBytes(int32_t speed, float maf, const uint8_t* bytes, size_t count) {
    AppendHexText(bytes, count, text_);
    figures_.push_back({speed, maf});
    ends_.push_back(text_.size());
}

void TripSampleList::pop_back() {
    figures_.pop_back();
    ends_.pop_back();
    text_.resize(ends_.empty() ? 0 : ends_.back());
}

void TripSampleList::clear() {
    figures_.clear();
    ends_.clear();
    text_.clear();
}

void TripSampleList::ReserveMore(size_t samples, size_t textBytes) {
    const size_t expected = figures_.size() + samples;
    if (expected > figures_.capacity()) {
        const size_t room = std::max(expected, 2 * figures_.capacity());
        figures_.reserve(room);
        ends_.reserve(room);
    }
    const size_t expectedText = text_.size() + textBytes;
    if (expectedText > text_.capacity()) text_.reserve(std::max(expectedText, 2 * text_.capacity()));
}

}  // namespace odrik
