#include "core/trip/TripFileSplitter.h"

#include "core/trip/TripStreamFormat.h"

namespace odrik {

using tripformat::kMaxPagesPerBlock;
using tripformat::kPageSize;

bool TripFileSplitter::AddPage(const uint8_t* page) {
    const bool startsTrip = StartsWithHeaderMagic(page, kPageSize);
    if (!startsTrip && open_.empty()) return true;  // before the first trip header
    // A block ends where the next trip starts or where it is full.
    if (startsTrip || open_.size() == kMaxPagesPerBlock * kPageSize) {
        if (!CloseOpenBlock()) return false;
    }
    open_.insert(open_.end(), page, page + kPageSize);
    return true;
}

bool TripFileSplitter::Finish() { return CloseOpenBlock(); }

bool TripFileSplitter::CloseOpenBlock() {
    if (open_.empty()) return true;
    std::vector<uint8_t> block(open_.begin(), open_.end());  // sized to fit; open_ keeps its room
    open_.clear();
    return sink_(std::move(block));
}

void SplitTripBytes(const uint8_t* data, size_t size, const TripFileSplitter::BlockSink& sink) {
    TripFileSplitter splitter(sink);
    for (size_t offset = 0; size - offset >= kPageSize; offset += kPageSize) {
        if (!splitter.AddPage(data + offset)) return;
    }
    // The last block: when its sink says stop, nothing is left to stop.
    static_cast<void>(splitter.Finish());
}

void SplitTripStream(std::istream& file, const TripFileSplitter::BlockSink& sink, std::stop_token stop) {
    TripFileSplitter splitter(sink);
    uint8_t page[kPageSize];
    while (!stop.stop_requested() && file.read(reinterpret_cast<char*>(page), kPageSize)) {
        if (!splitter.AddPage(page)) return;
    }
    // The last block: when its sink says stop, nothing is left to stop.
    if (!stop.stop_requested()) static_cast<void>(splitter.Finish());
}

}  // namespace odrik
