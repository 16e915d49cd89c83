/*
 * Manages the memory of a list whose sample texts are packed back to back in a chain of character
 * buffers, each sample keeping a pointer and length into them. Moves hand the buffers over whole,
 * so every span stays valid without rewriting. Each buffer AddBuffer makes is at least as large as
 * all buffers before it, so the total capacity at least doubles. pop_back and clear reclaim text
 * room only in the last buffer.
 */
#include "core/trip/TripSampleList.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/base/TripEncodings.h"

namespace odrik {

// The copy cannot reuse other's spans, which point into other's buffers: it sums all text first
// and copies it into one buffer of exactly that size.
TripSampleList::TripSampleList(const TripSampleList& other) : figures_(other.figures_) {
    size_t textBytes = 0;
    for (const TextSpan& text : other.texts_) textBytes += text.size;
    texts_.reserve(other.texts_.size());
    // With no text at all no buffer is made; AddText gives nullptr for each empty text.
    if (textBytes > 0) AddBuffer(textBytes);
    for (const TextSpan& text : other.texts_) {
        char* out = AddText(text.size);
        if (text.size > 0) std::memcpy(out, text.begin, text.size);
        texts_.push_back({out, text.size});
    }
}

TripSampleList& TripSampleList::operator=(const TripSampleList& other) {
    // The copy is built before anything is replaced, so a throwing copy leaves *this unchanged.
    if (this != &other) *this = TripSampleList(other);
    return *this;
}

TripSampleList::TripSampleList(TripSampleList&& other) noexcept
    : figures_(std::move(other.figures_)),
      texts_(std::move(other.texts_)),
      buffers_(std::move(other.buffers_)),
      textSize_(std::exchange(other.textSize_, 0)),
      textCapacity_(std::exchange(other.textCapacity_, 0)),
      textTotal_(std::exchange(other.textTotal_, 0)) {
    // A moved-from vector's contents are unspecified; clearing them matches the source's counters,
    // which are zeroed.
    other.figures_.clear();
    other.texts_.clear();
    other.buffers_.clear();
}

TripSampleList& TripSampleList::operator=(TripSampleList&& other) noexcept {
    if (this == &other) return *this;
    figures_ = std::move(other.figures_);
    texts_ = std::move(other.texts_);
    buffers_ = std::move(other.buffers_);
    textSize_ = std::exchange(other.textSize_, 0);
    textCapacity_ = std::exchange(other.textCapacity_, 0);
    textTotal_ = std::exchange(other.textTotal_, 0);
    other.figures_.clear();
    other.texts_.clear();
    other.buffers_.clear();
    return *this;
}

void TripSampleList::AddBuffer(size_t size) {
    const size_t capacity = std::max(size, textTotal_);
    // One spare byte past the capacity for the HexText writer. Example: total 30, AddBuffer(6)
    // makes 30 (+1) bytes, total 60.
    buffers_.push_back(std::make_unique_for_overwrite<char[]>(capacity + 1));
    textSize_ = 0;
    textCapacity_ = capacity;
    textTotal_ += capacity;
}

void TripSampleList::Append(int32_t speed, float maf, std::string_view flow) {
    char* out = AddText(flow.size());
    if (!flow.empty()) std::memcpy(out, flow.data(), flow.size());
    figures_.push_back({speed, maf});
    texts_.push_back({out, flow.size()});
}

void TripSampleList::pop_back() {
    const TextSpan last = texts_.back();
    figures_.pop_back();
    texts_.pop_back();
    // Its text is the last one written, in the last buffer unless a new one was begun since.
    if (last.size > 0 && last.size <= textSize_ && last.begin == buffers_.back().get() + (textSize_ - last.size)) {
        textSize_ -= last.size;
    }
}

void TripSampleList::clear() {
    figures_.clear();
    texts_.clear();
    // The last buffer is the largest: it alone is kept.
    if (buffers_.size() > 1) buffers_.erase(buffers_.begin(), buffers_.end() - 1);
    // Only the kept buffer now counts, so the next buffer is sized against it alone.
    textTotal_ = textCapacity_;
    textSize_ = 0;
}

void TripSampleList::Release() {
    std::vector<SampleFigures>().swap(figures_);
    std::vector<TextSpan>().swap(texts_);
    std::vector<std::unique_ptr<char[]>>().swap(buffers_);
    textSize_ = 0;
    textCapacity_ = 0;
    textTotal_ = 0;
}

void TripSampleList::ReserveMore(size_t samples, size_t textBytes) {
    const size_t expected = figures_.size() + samples;
    if (expected > figures_.capacity()) {
        const size_t room = std::max(expected, 2 * figures_.capacity());
        figures_.reserve(room);
        texts_.reserve(room);
    }
    // The unused end of the current buffer is abandoned, not refilled.
    if (textSize_ + textBytes > textCapacity_) AddBuffer(textBytes);
}

}  // namespace odrik
