#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TripBuilder.h"

namespace odrik::sim {

inline constexpr size_t kPageSize = 256;
inline constexpr size_t kMaxPagesPerSector = 256;
inline constexpr uint8_t kErasedByte = 0xFF;

using Sector = std::vector<uint8_t>;  // a whole number of pages

// Deliberate faults in how a trip lies in flash.
struct TripDamage {
    // Continuation sector `continuation` (1 = the trip's second sector) starts with `value` in place
    // of the sequence byte the trip's header announces.
    struct WrongSequence {
        size_t continuation = 1;
        uint8_t value = 0;
    };
    std::optional<WrongSequence> wrongSequence;
    // Only the first `keepSectors` sectors of the trip are written: a trip longer than that stops
    // exactly at a sector end, in the middle of its stream and without its end record.
    std::optional<size_t> keepSectors;
};

// The logger's flash content: sectors of 256-byte pages, each trip starting in a sector of its own.
//
// A trip's bytes (header, then its record stream) fill its first sector; when they do not fit, each
// further sector starts with the trip's sequence byte + 1, + 2, ... (modulo 256) and carries the
// stream on. The last sector of a trip ends at the end of its last used page, the rest of that page
// erased (0xFF). Only sectors of 256 pages can be joined again by a trip file import, which splits
// at 256 pages; smaller sectors are for tests of the device download.
class FlashImage {
public:
    explicit FlashImage(size_t pagesPerSector = kMaxPagesPerSector);

    // Lays out a trip from the next sector on and returns the index of its first sector. The header's
    // sequence byte is the trip's own (TripBuilder::Sequence) or else its first sector index.
    size_t AddTrip(const TripBuilder& trip, const TripDamage& damage = {});
    // Appends a sector as it is, padded with 0xFF to a whole number of pages.
    void AddSector(Sector bytes);

    const std::vector<Sector>& Sectors() const { return sectors_; }
    size_t PagesPerSector() const { return pagesPerSector_; }

    // The trip file (.dat): every sector one after the other.
    std::vector<uint8_t> TripFileBytes() const;
    // Writes the trip file, replacing `path`. On failure gives false and a reason in `error`.
    bool WriteTripFile(const std::string& path, std::string& error) const;

private:
    size_t pagesPerSector_;
    std::vector<Sector> sectors_;
};

// Splits trip file content into sectors the way a trip file is read back: a page that starts with
// "ODREC" opens a new sector, a sector holds at most 256 pages, pages before the first "ODREC" page
// and an incomplete last page are dropped.
std::vector<Sector> SplitTripFile(const std::vector<uint8_t>& bytes);

}  // namespace odrik::sim
