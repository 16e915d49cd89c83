#include "core/trip/TripSampleList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/base/TripEncodings.h"

namespace odrik {

TripSampleList::TripSampleList(const TripSampleList& other) : figures_(other.figures_), ends_(other.ends_) {
    if (other.textSize_ > 0) std::memcpy(AddText(other.textSize_), other.text_.get(), other.textSize_);
}

TripSampleList& TripSampleList::operator=(const TripSampleList& other) {
    if (this != &other) *this = TripSampleList(other);
    return *this;
}

TripSampleList::TripSampleList(TripSampleList&& other) noexcept
    : figures_(std::move(other.figures_)),
      ends_(std::move(other.ends_)),
      text_(std::move(other.text_)),
      textSize_(std::exchange(other.textSize_, 0)),
      textCapacity_(std::exchange(other.textCapacity_, 0)) {
    other.figures_.clear();
    other.ends_.clear();
}

TripSampleList& TripSampleList::operator=(TripSampleList&& other) noexcept {
    if (this == &other) return *this;
    figures_ = std::move(other.figures_);
    ends_ = std::move(other.ends_);
    text_ = std::move(other.text_);
    textSize_ = std::exchange(other.textSize_, 0);
    textCapacity_ = std::exchange(other.textCapacity_, 0);
    other.figures_.clear();
    other.ends_.clear();
    return *this;
}

void TripSampleList::GrowText(size_t size) {
    const size_t capacity = std::max(size, 2 * textCapacity_);
    auto grown = std::make_unique_for_overwrite<char[]>(capacity + 1);
    if (textSize_ > 0) std::memcpy(grown.get(), text_.get(), textSize_);
    text_ = std::move(grown);
    textCapacity_ = capacity;
}

char* TripSampleList::AddText(size_t count) {
    if (textSize_ + count > textCapacity_) GrowText(textSize_ + count);
    char* out = text_.get() + textSize_;
    textSize_ += count;
    return out;
}

void TripSampleList::Append(int32_t speed, float maf, std::string_view flow) {
    if (!flow.empty()) std::memcpy(AddText(flow.size()), flow.data(), flow.size());
    figures_.push_back({speed, maf});
    ends_.push_back(textSize_);
}

void TripSampleList::AppendBytes(int32_t speed, float maf, const uint8_t* bytes, size_t count) {
    WriteHexText(bytes, count, AddText(3 * count));
    figures_.push_back({speed, maf});
    ends_.push_back(textSize_);
}

void TripSampleList::pop_back() {
    figures_.pop_back();
    ends_.pop_back();
    textSize_ = ends_.empty() ? 0 : ends_.back();
}

void TripSampleList::clear() {
    figures_.clear();
    ends_.clear();
    textSize_ = 0;
}

void TripSampleList::Release() {
    std::vector<SampleFigures>().swap(figures_);
    std::vector<size_t>().swap(ends_);
    text_.reset();
    textSize_ = 0;
    textCapacity_ = 0;
}

void TripSampleList::ReserveMore(size_t samples, size_t textBytes) {
    const size_t expected = figures_.size() + samples;
    if (expected > figures_.capacity()) {
        const size_t room = std::max(expected, 2 * figures_.capacity());
        figures_.reserve(room);
        ends_.reserve(room);
    }
    if (textSize_ + textBytes > textCapacity_) GrowText(textSize_ + textBytes);
}

}  // namespace odrik
