#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/trip/PidNumberTable.h"
#include "core/trip/TripRecord.h"

namespace odrik {

// How a pass over a trip's record stream ended.
enum class PassEnd {
    Stopped,    // the stream ended: no bytes, a malformed record, erased flash
    NeedMore,   // the bytes ran out inside (or right after) a record; `position` is the first unconsumed byte
    EndRecord,  // a trip-end type byte; `position` is the first byte of its body
};

struct PassOutcome {
    PassEnd end = PassEnd::Stopped;
    size_t position = 0;
};

// The last freeze-frame header record of the pass; a data record pairs with it. It lives for one
// pass only, so a header and its data record that fall into different blocks are joined with an
// empty header, as the trips stored so far were.
struct PendingFreezeFrame {
    int32_t DateF = 0;
    int32_t TimeF = 0;
    std::string framelist;
};

// Decodes the records of one buffer into `trip`: samples, trouble-code readings and freeze frames.
// Every length read from the data is checked against the bytes there; bytes of a record body
// beyond its length read as 0. A freeze-frame PID list longer than the 100 PIDs FreezeFrame's
// framelist holds keeps its first 100; the frame's data are kept whole.
class RecordPass {
public:
    // The trip's header must be parsed: its PID count and offsets hold for the whole pass.
    RecordPass(TripRecord& trip, const PidNumberTable& airFlow)
        : trip_(trip),
          airFlow_(airFlow),
          pidCount_(static_cast<size_t>(trip.pidCount)),
          speedOffset_(trip.speedOffset),
          mafOffset_(trip.mafOffset) {}

    // `stopFrom`: the pass ends (NeedMore) at the first record boundary at or past this byte, so a
    // record joined from two buffers can be decoded first and the rest where it lies.
    [[nodiscard]] PassOutcome Run(const uint8_t* data, size_t size, size_t stopFrom = SIZE_MAX);

private:
    // False when the record is malformed and ends the stream.
    [[nodiscard]] bool DecodeSample(const uint8_t* body, size_t length);
    // A record of any type but a sample's.
    [[nodiscard]] bool DecodeOtherRecord(uint8_t type, const uint8_t* body, size_t length);
    [[nodiscard]] bool DecodeTroubleCodes(const uint8_t* body, size_t length);
    [[nodiscard]] bool DecodeFreezeFrameHeader(const uint8_t* body, size_t length);
    [[nodiscard]] bool DecodeFreezeFrameData(const uint8_t* body, size_t length);
    // Room for the samples `size` bytes can hold, judged by the first record's length.
    void ReserveSamples(const uint8_t* data, size_t size);
    // An unknown type byte means the record before it was not finished either.
    void DropLastRecordOf(int type);

    TripRecord& trip_;
    const PidNumberTable& airFlow_;  // PID 0x10
    // Copies of the header's fields, which every sample reads: through the trip they would be read
    // again after every sample is stored, as the store might have changed them.
    const size_t pidCount_;
    const uint8_t speedOffset_;
    const uint8_t mafOffset_;
    PendingFreezeFrame pendingFrame_;
    int previousType_ = -1;  // none yet in this pass
};

}  // namespace odrik
