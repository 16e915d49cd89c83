/*
 * Lays trips out in flash sectors, and turns sectors into a trip file and back. AddTrip joins the
 * header and stream and cuts them into sectors of pagesPerSector_ pages. Each continuation sector
 * starts with the sequence byte plus its index, and TripDamage can change that byte or cut the
 * trip short. Full sectors are stored as they are, while the last goes through AddSector for page
 * padding. SplitTripFile regroups a file's pages by the "ODREC" magic and the 256-page limit.
 */
#include "FlashImage.h"

#include <algorithm>

#include "FileIo.h"

namespace odrik::sim {
namespace {

constexpr char kTripMagic[] = "ODREC";
constexpr size_t kTripMagicLength = 5;

void PadToPage(Sector& sector) {
    // Rounds up to whole pages: 300 bytes become 2 pages (512 bytes), the rest 0xFF; an empty
    // sector still gets one erased page.
    const size_t pages = (sector.size() + kPageSize - 1) / kPageSize;
    sector.resize(std::max<size_t>(pages, 1) * kPageSize, kErasedByte);
}

}  // namespace

FlashImage::FlashImage(size_t pagesPerSector)
    : pagesPerSector_(std::clamp<size_t>(pagesPerSector, 1, kMaxPagesPerSector)) {}

size_t FlashImage::AddTrip(const TripBuilder& trip, const TripDamage& damage) {
    const size_t firstSector = sectors_.size();
    // The cast wraps modulo 256, so a trip starting at sector 300 gets sequence 44.
    const uint8_t sequence = trip.HasSequence() ? trip.SequenceByte() : static_cast<uint8_t>(firstSector);
    const size_t capacity = pagesPerSector_ * kPageSize;

    std::vector<uint8_t> content = trip.HeaderBytes(sequence);
    const std::vector<uint8_t>& stream = trip.StreamBytes();
    content.insert(content.end(), stream.begin(), stream.end());

    Sector sector;
    size_t continuation = 0;
    for (size_t position = 0; position < content.size();) {
        if (sector.size() == capacity) {
            sectors_.push_back(std::move(sector));
            // A sector is stored only when more content remains. Example: capacity 65536, 150000
            // bytes and keepSectors 2 store two full sectors and drop the rest; a trip that fits
            // is written whole.
            if (damage.keepSectors && sectors_.size() - firstSector >= *damage.keepSectors) {
                return firstSector;
            }
            ++continuation;
            sector.clear();
            const bool wrong = damage.wrongSequence && damage.wrongSequence->continuation == continuation;
            // The sequence byte takes one byte of each continuation sector and wraps, so 255 + 1
            // gives 0.
            sector.push_back(wrong ? damage.wrongSequence->value : static_cast<uint8_t>(sequence + continuation));
        }
        const size_t take = std::min(capacity - sector.size(), content.size() - position);
        sector.insert(sector.end(), content.begin() + static_cast<ptrdiff_t>(position),
                      content.begin() + static_cast<ptrdiff_t>(position + take));
        position += take;
    }
    AddSector(std::move(sector));
    return firstSector;
}

void FlashImage::AddSector(Sector bytes) {
    PadToPage(bytes);
    sectors_.push_back(std::move(bytes));
}

std::vector<uint8_t> FlashImage::TripFileBytes() const {
    std::vector<uint8_t> bytes;
    for (const Sector& sector : sectors_) {
        bytes.insert(bytes.end(), sector.begin(), sector.end());
    }
    return bytes;
}

bool FlashImage::WriteTripFile(const std::string& path, std::string& error) const {
    return WriteFileAtomically(path, TripFileBytes(), error);
}

std::vector<Sector> SplitTripFile(const std::vector<uint8_t>& bytes) {
    std::vector<Sector> sectors;
    bool open = false;
    // Only whole pages are read; a trailing partial page is dropped.
    for (size_t page = 0; (page + 1) * kPageSize <= bytes.size(); ++page) {
        const auto begin = bytes.begin() + static_cast<ptrdiff_t>(page * kPageSize);
        const bool startsTrip = std::equal(kTripMagic, kTripMagic + kTripMagicLength, begin);
        // Pages join the open sector until it holds 256 pages; the next page then opens a sector
        // even without the magic, and pages before the first magic are skipped.
        if (startsTrip || (open && sectors.back().size() == kMaxPagesPerSector * kPageSize)) {
            sectors.emplace_back();
            open = true;
        } else if (!open) {
            continue;
        }
        sectors.back().insert(sectors.back().end(), begin, begin + static_cast<ptrdiff_t>(kPageSize));
    }
    return sectors;
}

}  // namespace odrik::sim
