/*
 * Walks a buffer of type, length and body records and decodes them into the trip: samples through
 * DecodeSample, trouble-code readings and freeze frames through DecodeOtherRecord. Run reports
 * where and why it stopped, so the caller can join a record split across buffers and resume. A
 * freeze-frame data record takes its time stamp and PID list from the last header record of the
 * same pass, and an unknown type byte also removes the record decoded just before it.
 */
#include "core/trip/TripRecordPass.h"

#include <algorithm>

#include "core/base/TripEncodings.h"
#include "core/trip/TripStreamFormat.h"

namespace odrik {
namespace {

using namespace tripformat;

// Each PID takes three HexText characters and one character of the width is held back, so the list
// fits FrameList.
constexpr size_t kMaxFrameListBytes = (width::kFrameList - 1) / 3;

// A body byte; bytes beyond the record's length read as 0.
uint8_t BodyByte(const uint8_t* body, size_t length, size_t index) { return index < length ? body[index] : 0; }

// The HexText of `count` body bytes from `from`; empty when they run past the body.
std::string BodyHexText(const uint8_t* body, size_t length, size_t from, size_t count) {
    // Testing `from` against `length` first keeps `length - from` from wrapping round.
    if (from > length || length - from < count) return {};
    return BytesToHexText(body + from, count);
}

}  // namespace

// Inline in the record loop: most records are samples, and a call costs as much as the look-up.
[[gnu::always_inline]] inline bool RecordPass::DecodeSample(const uint8_t* body, size_t length) {
    // A body shorter than the header's PID count is taken as malformed and ends the stream.
    if (length < pidCount_) return false;
    // An offset of 0 reads as no speed, like a missing speed PID: the stored trips were read so.
    const int32_t speed = speedOffset_ > 0 ? BodyByte(body, length, speedOffset_) : 0;
    const float maf = mafOffset_ != kNoOffset ? airFlow_.First(body, length, mafOffset_) : 0.0f;
    trip_.samples.AppendBytes(speed, maf, body, length);
    return true;
}

PassOutcome RecordPass::Run(const uint8_t* data, size_t size, size_t stopFrom) {
    if (size == 0) return {PassEnd::Stopped, 0};
    ReserveSamples(data, size);
    size_t position = 0;
    // Two bytes, type and length, are needed before a record can be judged; `stopFrom` is checked
    // only at record boundaries, so a record begun before it is decoded whole.
    while (size - position >= 2 && position < stopFrom) {
        const uint8_t type = data[position];
        if (type == kTripEndRecord) return {PassEnd::EndRecord, position + 1};
        // Type bytes above the trip-end value are no record, and the record before them, named by
        // previousType_, is dropped as well.
        if (type > kTripEndRecord) {
            DropLastRecordOf(previousType_);
            return {PassEnd::Stopped, position};
        }
        const uint8_t length = data[position + 1];
        if (length == kEndOfStreamLength) return {PassEnd::Stopped, position};
        // The body runs past the buffer: `position` still points at this record's type byte, so
        // the caller can retry it with more data.
        if (size - position - 2 < length) return {PassEnd::NeedMore, position};
        const uint8_t* body = data + position + 2;
        const bool decoded = type == kSampleRecord ? DecodeSample(body, length) : DecodeOtherRecord(type, body, length);
        if (!decoded) return {PassEnd::Stopped, position};
        position += 2 + static_cast<size_t>(length);
        // Set only after a record decodes, so it names the last decoded record for
        // DropLastRecordOf.
        previousType_ = type;
    }
    return {PassEnd::NeedMore, position};
}

void RecordPass::ReserveSamples(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != kSampleRecord) return;
    const size_t recordLength = static_cast<size_t>(data[1]);
    // A buffer of 4096 bytes whose first sample body has 30 bytes expects 4096 / 32 = 128 samples.
    const size_t expected = size / (2 + recordLength);
    trip_.samples.ReserveMore(expected, 3 * recordLength * expected);
}

bool RecordPass::DecodeOtherRecord(uint8_t type, const uint8_t* body, size_t length) {
    switch (type) {
        case kTroubleCodeRecord: return DecodeTroubleCodes(body, length);
        case kFreezeFrameHeaderRecord: return DecodeFreezeFrameHeader(body, length);
        // Every other type below the trip-end value is read as freeze-frame data.
        default: return DecodeFreezeFrameData(body, length);
    }
}

bool RecordPass::DecodeTroubleCodes(const uint8_t* body, size_t length) {
    if (length < kTimeStampSize) return false;
    // A reading without the stored-codes marker at byte 7 is still well-formed: it ends nothing
    // and adds no frame.
    if (BodyByte(body, length, 7) != kStoredCodesMarker) return true;  // no reading: skipped
    DtcFrameRecord frame;
    frame.DateF = StampDateF(body);
    frame.TimeF = StampTimeF(body);
    const size_t storedCount = BodyByte(body, length, 8);
    frame.SaveFrame = BodyHexText(body, length, 9, storedCount);
    // The pending marker follows the stored codes: with 4 stored bytes it is byte 13, its count
    // byte 14 and its codes from byte 15.
    const size_t pendingMarker = 9 + storedCount;
    if (BodyByte(body, length, pendingMarker) == kPendingCodesMarker) {
        const size_t pendingCount = BodyByte(body, length, pendingMarker + 1);
        frame.PendingFrame = BodyHexText(body, length, pendingMarker + 2, pendingCount);
    }
    trip_.dtcFrames.push_back(std::move(frame));
    return true;
}

bool RecordPass::DecodeFreezeFrameHeader(const uint8_t* body, size_t length) {
    if (length < kTimeStampSize) return false;
    pendingFrame_.DateF = StampDateF(body);
    pendingFrame_.TimeF = StampTimeF(body);
    // The time stamp's bytes are there (checked above), so the subtraction cannot wrap.
    const size_t listBytes = std::min(length - kTimeStampSize, kMaxFrameListBytes);
    pendingFrame_.framelist = BytesToHexText(body + kTimeStampSize, listBytes);
    return true;
}

bool RecordPass::DecodeFreezeFrameData(const uint8_t* body, size_t length) {
    if (length < 1) return false;
    FreezeFrameRecord frame;
    // With no header earlier in this pass these copy the empty defaults.
    frame.DateF = pendingFrame_.DateF;
    frame.TimeF = pendingFrame_.TimeF;
    frame.framelist = pendingFrame_.framelist;
    frame.frameval = BytesToHexText(body, length);
    trip_.freezeFrames.push_back(std::move(frame));
    return true;
}

void RecordPass::DropLastRecordOf(int type) {
    // previousType_ -1 (no record yet in this pass) matches none of these, so nothing is dropped.
    if (type == kSampleRecord && !trip_.samples.empty()) trip_.samples.pop_back();
    if (type == kTroubleCodeRecord && !trip_.dtcFrames.empty()) trip_.dtcFrames.pop_back();
    if (type == kFreezeFrameDataRecord && !trip_.freezeFrames.empty()) trip_.freezeFrames.pop_back();
}

}  // namespace odrik
