#include "core/trip/TripStreamDecoder.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/app/AppSettings.h"
#include "core/trip/TripHeaderParser.h"
#include "core/trip/TripRecordPass.h"
#include "core/trip/TripStatistics.h"
#include "core/trip/TripStreamFormat.h"

namespace odrik {

using namespace tripformat;

namespace {
const uint8_t kNoBytes[1] = {0};  // the empty buffer that finishes a trip a block failed to continue
// The fuel figures are computed from the air flow in grams per second, the catalogue formula's own
// unit, whatever units the user reads values in: converted to lb/min they would be stored wrong.
constexpr int kFormulaUnits = 1;
}  // namespace

std::shared_ptr<const PidNumberTable> MakeAirFlowTable(const PidCatalogue& pids) {
    return std::make_shared<const PidNumberTable>(pids, kFormulaUnits, kMafPid);
}

TripStreamDecoder::TripStreamDecoder(TripDecoding decoding)
    : decoding_(std::move(decoding)),
      airFlow_(decoding_.airFlow ? decoding_.airFlow : MakeAirFlowTable(decoding_.pids)) {}

BlockOutcome TripStreamDecoder::FeedBlock(const uint8_t* block, size_t length) {
    BlockOutcome outcome;
    if (!expectingTripStart_) {
        if (length > 0 && block[0] == record_.sequence) {
            Continue(block + 1, length - 1, outcome);
            return outcome;
        }
        // The block does not continue the open trip: that trip ends here, cut. The block itself
        // may start the next trip (the trip before ended exactly at its sector's end).
        record_.incomplete = true;
        Settle(Decode(record_, kNoBytes, 0, false), kNoBytes, 0, outcome);
    }
    Settle(Decode(record_, block, length, true), block, length, outcome);
    return outcome;
}

DecodeResult TripStreamDecoder::DecodeBlock(TripRecord& record, uint8_t* buffer, size_t& length,
                                            bool expectingTripStart) {
    const Decoded decoded = Decode(record, buffer, length, expectingTripStart);
    if (decoded.result == DecodeResult::NeedMoreData) {
        length -= decoded.unconsumedFrom;
        if (length > 0) std::memmove(buffer, buffer + decoded.unconsumedFrom, length);
    }
    return decoded.result;
}

TripStreamDecoder::Decoded TripStreamDecoder::Decode(TripRecord& record, const uint8_t* data, size_t size,
                                                     bool expectingTripStart) {
    size_t streamStart = 0;
    if (expectingTripStart) {
        const HeaderParse header = ParseTripHeader(record, data, size, decoding_);
        if (header.status == HeaderStatus::TooManyPids) {
            ++tooManyPids_.trips;
            tooManyPids_.mostPids = std::max(tooManyPids_.mostPids, header.pidCount);
        }
        if (header.status == HeaderStatus::NotAHeader || header.status == HeaderStatus::TooManyPids) {
            return {DecodeResult::NotAHeader, size};
        }
        streamStart = header.streamStart;
    }
    RecordPass pass(record, *airFlow_);
    PassOutcome outcome = pass.Run(data + streamStart, size - streamStart);
    outcome.position += streamStart;
    return Conclude(record, outcome, data, size);
}

void TripStreamDecoder::Continue(const uint8_t* stream, size_t size, BlockOutcome& outcome) {
    // The carried bytes start a record of at most 2 + 255 bytes (or a trip-end record), so the
    // joined head always holds that record whole, and a trip-end record's body after it.
    constexpr size_t kJoinedHeadBytes = 2 + 255 + kTripEndBodySize;
    const size_t head = std::min(size, kJoinedHeadBytes);
    joined_.assign(carried_.begin(), carried_.end());
    joined_.insert(joined_.end(), stream, stream + head);
    if (head == size) {
        Settle(Decode(record_, joined_.data(), joined_.size(), false), joined_.data(), joined_.size(), outcome);
        return;
    }
    // A long block: the carried record is decoded from the joined head, and the pass goes on over
    // the block where it lies, instead of over a copy of the whole block. One pass over both, so a
    // freeze-frame header and its data record still pair across the join.
    RecordPass pass(record_, *airFlow_);
    const PassOutcome joined = pass.Run(joined_.data(), joined_.size(), carried_.size());
    if (joined.end != PassEnd::NeedMore) {
        Settle(Conclude(record_, joined, joined_.data(), joined_.size()), joined_.data(), joined_.size(), outcome);
        return;
    }
    // The pass stopped right after the carried record, inside the head, so the rest of the block is
    // never empty (a pass over no bytes would stop the trip where the joined pass reads on).
    const size_t from = joined.position - carried_.size();
    PassOutcome rest = pass.Run(stream + from, size - from);
    rest.position += from;
    Settle(Conclude(record_, rest, stream, size), stream, size, outcome);
}

TripStreamDecoder::Decoded TripStreamDecoder::Conclude(TripRecord& record, const PassOutcome& outcome,
                                                       const uint8_t* data, size_t size) {
    switch (outcome.end) {
        case PassEnd::Stopped:
            FinishTrip(record, decoding_.pids, decoding_.settings);
            return {DecodeResult::TripCut, size};
        case PassEnd::NeedMore: return {DecodeResult::NeedMoreData, outcome.position};
        case PassEnd::EndRecord:
            // The trip-end record may be split across two blocks: keep it whole, type byte included.
            if (size - outcome.position < kTripEndBodySize) return {DecodeResult::NeedMoreData, outcome.position - 1};
            return {DecodeTripEnd(record, data + outcome.position), size};
    }
    return {DecodeResult::TripCut, size};
}

DecodeResult TripStreamDecoder::DecodeTripEnd(TripRecord& record, const uint8_t* body) {
    record.TimeE = StampTimeF(body);
    record.DateE = StampDateF(body);
    const std::string_view marker(reinterpret_cast<const char*>(body + kTimeStampSize), kTripEndMarker.size());
    // Without its marker the record keeps the device's end, its untrimmed samples and no statistics.
    if (marker == kTripEndMarker) FinishTrip(record, decoding_.pids, decoding_.settings);
    return DecodeResult::TripEnded;
}

void TripStreamDecoder::Settle(const Decoded& decoded, const uint8_t* data, size_t size, BlockOutcome& outcome) {
    outcome.result = decoded.result;
    switch (decoded.result) {
        case DecodeResult::NeedMoreData:
            carried_.assign(data + decoded.unconsumedFrom, data + size);
            ++record_.sequence;  // wraps at 256, as the logger's counter does
            expectingTripStart_ = false;
            return;
        case DecodeResult::NotAHeader: break;
        case DecodeResult::AlreadyStored:
        case DecodeResult::TripEnded:
        case DecodeResult::TripCut: {
            // The lookup found the trip stored (it gave its ID): it is handed out as such.
            const DecodeResult result = record_.ID > 0 ? DecodeResult::AlreadyStored : decoded.result;
            outcome.result = result;
            outcome.trips.push_back({result, std::move(record_)});
            break;
        }
    }
    record_ = TripRecord{};
    carried_.clear();
    expectingTripStart_ = true;
}

}  // namespace odrik
