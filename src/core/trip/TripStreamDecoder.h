#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/trip/TripDecoding.h"
#include "core/trip/TripRecord.h"

namespace odrik {

struct PassOutcome;

// A trip the decoder handed out, with the answer that closed it (AlreadyStored, TripEnded or TripCut).
struct DecodedTrip {
    DecodeResult result = DecodeResult::TripCut;
    TripRecord trip;
};

// What one block gave.
struct BlockOutcome {
    DecodeResult result = DecodeResult::NotAHeader;  // the answer for the block itself
    // In order: the open trip when the block failed to continue it (cut), then the trip the block
    // closed. So at most two.
    std::vector<DecodedTrip> trips;
};

// Turns the logger's trip blocks (flash sectors, in device order) into trips, joining a trip that
// runs across blocks by their sequence bytes. Every finished trip has been through FinishTrip
// before it is handed out; a stored one is decoded whole too and handed out as AlreadyStored, with
// the identity the lookup filled in.
//
// When a continuation is expected and a block does not carry the expected sequence byte, the open
// trip is handed out as cut and marked incomplete, and the block is then examined as a trip start,
// so a trip that begins right after a cut one is not lost.
//
// Every offset and length in the data is checked before use: no input makes the decoder read
// outside its buffers.
class TripStreamDecoder {
public:
    explicit TripStreamDecoder(TripDecoding decoding);

    // One block of the run, in order.
    [[nodiscard]] BlockOutcome FeedBlock(const uint8_t* block, size_t length);
    [[nodiscard]] BlockOutcome FeedBlock(const std::vector<uint8_t>& block) {
        return FeedBlock(block.data(), block.size());
    }

    // Decodes one buffer into `record`. On NeedMoreData the unconsumed bytes (at most 255, starting
    // with a type byte) are moved to the front of `buffer` and `length` is set to their count.
    [[nodiscard]] DecodeResult DecodeBlock(TripRecord& record, uint8_t* buffer, size_t& length,
                                           bool expectingTripStart);

    [[nodiscard]] bool ExpectingTripStart() const { return expectingTripStart_; }

    // Trips refused because their header announces more PIDs than a trip holds: they are lost to
    // this run, and the user must hear of it.
    struct RefusedTrips {
        int trips = 0;
        size_t mostPids = 0;  // the largest count announced
    };
    const RefusedTrips& TooManyPids() const { return tooManyPids_; }

private:
    struct Decoded {
        DecodeResult result;
        size_t unconsumedFrom;  // NeedMoreData: the first byte to carry into the next block
    };

    Decoded Decode(TripRecord& record, const uint8_t* data, size_t size, bool expectingTripStart);
    // The open trip's next block, its sequence byte removed: the carried bytes joined with it.
    void Continue(const uint8_t* stream, size_t size, BlockOutcome& outcome);
    // The answer for a pass over the `size` bytes at `data`, whose outcome's position counts from `data`.
    Decoded Conclude(TripRecord& record, const PassOutcome& outcome, const uint8_t* data, size_t size);
    [[nodiscard]] DecodeResult DecodeTripEnd(TripRecord& record, const uint8_t* body);
    // Acts on the answer for the open record: hands it out, or keeps the bytes it still needs.
    void Settle(const Decoded& decoded, const uint8_t* data, size_t size, BlockOutcome& outcome);

    TripDecoding decoding_;
    TripRecord record_;
    bool expectingTripStart_ = true;
    RefusedTrips tooManyPids_;
    std::vector<uint8_t> carried_;  // the start of a record the next block completes
    std::vector<uint8_t> joined_;   // carried bytes followed by the head of a continuation block
    std::shared_ptr<const PidNumberTable> airFlow_;
};

}  // namespace odrik
