/*
 * Builds the text lines of a trip's trouble-code list. The catalogue-based overload turns each
 * frame into a time line followed by one line per stored code and then per pending code, looking
 * each two-byte code up in the DTC catalogue under a bus type. The program-based overload reads
 * the frames from the database and picks that bus type before handing over.
 */
#include "viewmodels/views/TroubleCodeLines.h"

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ChoiceLists.h"

namespace odrik::vm {
namespace {

// Message ID of the single line shown when the frames could not be read.
constexpr int kMsgTroubleCodesUnread = 2040;

// Appends to `lines` rather than returning, so one frame's stored and pending codes join the lines
// already collected. A text that fails to parse, or holds an odd byte count such as three bytes,
// yields one error line in place of all its codes.
void AddCodeLines(const std::string& text, const DtcCatalogue& dtcs, int32_t busType, std::vector<std::string>& lines) {
    if (text.empty()) return;
    std::vector<uint8_t> bytes;
    if (!HexTextToBytes(text, bytes) || bytes.size() % 2 != 0) {
        lines.push_back(Msg(text::kErrorData));
        return;
    }
    for (size_t i = 0; i < bytes.size(); i += 2) {
        lines.push_back(FindDtcText(dtcs, busType, bytes[i], bytes[i + 1]).description);
    }
}

}  // namespace

std::vector<std::string> TroubleCodeLines(const std::vector<DtcFrameRecord>& frames, const DtcCatalogue& dtcs,
                                          int32_t busType) {
    if (frames.empty()) return {Msg(text::kNoError)};
    std::vector<std::string> lines;
    for (const DtcFrameRecord& frame : frames) {
        lines.push_back(FormatDateTime(frame.TimeF, frame.DateF));
        AddCodeLines(frame.SaveFrame, dtcs, busType, lines);
        AddCodeLines(frame.PendingFrame, dtcs, busType, lines);
    }
    return lines;
}

std::vector<std::string> TroubleCodeLines(ProgramContext& program, const TripRecord& trip) {
    std::vector<DtcFrameRecord> frames;
    // The database reported its error; the lines must not then say "No error".
    if (!QueryDtcFrames(program.database(), frames, trip.ID)) return {Msg(kMsgTroubleCodesUnread)};
    int32_t busType = VehicleBusType(program.vehicles(), trip.Vehicle);
    // Zero from the vehicle list means no bus type was found for the trip's vehicle, so the one
    // stored with the trip is used instead.
    if (busType == 0) busType = trip.BusType;
    return TroubleCodeLines(frames, program.dtcs(), busType);
}

}  // namespace odrik::vm
