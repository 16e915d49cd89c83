#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <stop_token>
#include <vector>

namespace odrik {

// Splits the pages of a trip file (.dat: the raw sectors of a download, one after the other) back
// into trip blocks: a page that starts with "ODREC" opens a new block, a block holds at most 256
// pages, and pages before the first "ODREC" page belong to no trip and are skipped.
class TripFileSplitter {
public:
    // Takes each closed block; false stops the splitting.
    using BlockSink = std::function<bool(std::vector<uint8_t> block)>;

    explicit TripFileSplitter(BlockSink sink) : sink_(std::move(sink)) {}

    // One page of kPageSize bytes. False once the sink asked to stop.
    [[nodiscard]] bool AddPage(const uint8_t* page);
    // Closes the open block at the end of the file.
    [[nodiscard]] bool Finish();

private:
    [[nodiscard]] bool CloseOpenBlock();

    BlockSink sink_;
    std::vector<uint8_t> open_;  // the open block's pages
};

// Splits whole trip file content; an incomplete last page is dropped.
void SplitTripBytes(const uint8_t* data, size_t size, const TripFileSplitter::BlockSink& sink);

// Reads a trip file page by page and splits it; an incomplete last page is dropped. Stops early when
// `stop` is requested or the sink says so.
void SplitTripStream(std::istream& file, const TripFileSplitter::BlockSink& sink, std::stop_token stop = {});

}  // namespace odrik
