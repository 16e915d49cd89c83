/*
 * The detail view of one trip within a list of trips. Fill clears three tables (readiness
 * monitors, trouble codes, freeze frames) and refills them from trips_[current_]. SetCurrent moves
 * within the list. The delete methods remove frames first in the database, then in the shared trip
 * record, set changed_ and refill. trips_ is a reference, so the caller's records see the cleared
 * frames.
 */
#include "viewmodels/pages/DiagnosticDetailModel.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/app/PidTexts.h"

namespace odrik::vm {
namespace {

constexpr int kReadinessHeadings = 277;
constexpr int kTroubleHeadings = 223;
constexpr int kFreezeFrameHeadings = 222;
constexpr int kFirstMonitorMessage = 290;
// One row per monitor. The monitor texts are consecutive messages starting at
// kFirstMonitorMessage.
constexpr size_t kMonitorCount = 12;
// A width of 0 hides that column.
const std::vector<int> kReadinessWidths = {40, 100, 0, 260, 120};
// Column 0, Trouble Code and ECU ID are hidden.
const std::vector<int> kTroubleWidths = {0, 100, 100, 0, 60, 0, 400};
const std::vector<int> kFreezeFrameWidths = {0, 100, 100, 0, 230, 130, 90};

}  // namespace

std::string ReadinessStatusText(size_t monitor, char state) {
    // Monitor 0 is the lamp, shown as off, on or unknown. The other monitors have four states. Any
    // other character, including '\0' for a missing one, reads as unknown.
    if (monitor == 0) {
        switch (state) {
            case '0': return Msg(text::kLampOff);
            case '1': return Msg(text::kLampOn);
            default: return Msg(text::kLampUnknown);
        }
    }
    switch (state) {
        case '0': return Msg(text::kMonitorNotSupported);
        case '1': return Msg(text::kMonitorComplete);
        case '2': return Msg(text::kMonitorNotComplete);
        default: return Msg(text::kMonitorUnknown);
    }
}

DiagnosticDetailModel::DiagnosticDetailModel(ProgramContext& program, std::vector<TripRecord>& trips, size_t current)
    : program_(program), trips_(trips), current_(current) {
    readiness_.columns = MakeColumns(Msg(kReadinessHeadings), EmptyHeadings::DropLast, kReadinessWidths);
    trouble_.columns = MakeColumns(Msg(kTroubleHeadings), EmptyHeadings::DropLast, kTroubleWidths);
    freezeFrames_.columns = MakeColumns(Msg(kFreezeFrameHeadings), EmptyHeadings::DropLast, kFreezeFrameWidths);
    Fill();
}

std::vector<std::string> DiagnosticDetailModel::TripNumbers() const {
    std::vector<std::string> numbers;
    // Yields 1-based numbers, one per trip, so number k stands for trips_[k - 1].
    for (size_t i = 1; i <= trips_.size(); ++i) numbers.push_back(std::to_string(i));
    return numbers;
}

void DiagnosticDetailModel::SetCurrent(size_t position) {
    // A position past the end is ignored, and the current trip and tables stay as they are.
    if (position >= trips_.size()) return;
    current_ = position;
    Fill();
}

bool DiagnosticDetailModel::DeleteTroubleCodes() { return DeleteFrames(Tab::kTroubleTab); }

bool DiagnosticDetailModel::DeleteFreezeFrames() { return DeleteFrames(Tab::kFreezeFrameTab); }

bool DiagnosticDetailModel::DeleteFrames(Tab list) {
    TripRecord& trip = trips_[current_];
    const bool trouble = list == kTroubleTab;
    CTripDatabase& db = program_.database();
    // A result of 0 from the delete returns false and leaves the in-memory frames and changed_ as
    // they were.
    if ((trouble ? DeleteTripDtcFrames(db, trip.ID) : DeleteTripFreezeFrames(db, trip.ID)) == 0) return false;
    if (trouble) {
        trip.dtcFrames.clear();
    } else {
        trip.freezeFrames.clear();
    }
    // changed_ tells the owner that the database was altered.
    changed_ = true;
    Fill();
    return true;
}

void DiagnosticDetailModel::Fill() {
    readiness_.ClearRows();
    trouble_.ClearRows();
    freezeFrames_.ClearRows();
    // The tables are cleared first, so an out-of-range position leaves empty tables instead of
    // stale rows.
    if (current_ >= trips_.size()) return;
    const TripRecord& trip = trips_[current_];
    FillReadiness(trip);
    FillTrouble(trip);
    FillFreezeFrames(trip);
}

void DiagnosticDetailModel::FillReadiness(const TripRecord& trip) {
    for (size_t i = 0; i < kMonitorCount; ++i) {
        // An `im` text shorter than twelve characters gives '\0' for the missing monitors, which
        // show as unknown.
        const char state = i < trip.im.size() ? trip.im[i] : '\0';
        readiness_.AddRow({std::to_string(i + 1), trip.Vehicle, "", Msg(kFirstMonitorMessage + static_cast<int>(i)),
                           ReadinessStatusText(i, state)});
    }
}

void DiagnosticDetailModel::FillTrouble(const TripRecord& trip) {
    // The codes are read under the manufacturer of the trip's vehicle as the vehicle list has it now;
    // a vehicle no longer in the list falls back to the bus type stored with the trip.
    int32_t busType = VehicleBusType(program_.vehicles(), trip.Vehicle);
    if (busType == 0) busType = trip.BusType;
    for (const DtcFrameRecord& frame : trip.dtcFrames) {
        const std::string time = FormatDateTime(frame.TimeF, frame.DateF);
        // The same steps handle a frame's stored text and its pending text, and each row is
        // labelled with that type.
        for (const auto& [text, type] : {std::pair{&frame.SaveFrame, Msg(text::kStoredCode)},
                                         std::pair{&frame.PendingFrame, Msg(text::kPendingCode)}}) {
            if (text->empty()) continue;
            std::vector<uint8_t> bytes;
            if (!HexTextToBytes(*text, bytes)) {
                char note[64];
                // The row carries the text's length and the raw text in quotes. For example, a
                // 5-character text gives "len=5,note='…'".
                std::snprintf(note, sizeof note, "len=%d,note='", static_cast<int>(text->size()));
                trouble_.AddRow({"1", trip.Vehicle, time, "", Msg(text::kErrorCell), "", note + *text + "'"});
                continue;
            }
            // Each code is two bytes; an odd count cannot be read as codes.
            if (bytes.size() % 2 != 0) continue;
            // Bytes are read in pairs. For example, 4 bytes give two codes, from bytes 0-1 and
            // from bytes 2-3.
            for (size_t i = 0; i < bytes.size(); i += 2) {
                const DtcText code = FindDtcText(program_.dtcs(), busType, bytes[i], bytes[i + 1]);
                trouble_.AddRow({"1", trip.Vehicle, time, code.code, type, "0", code.description});
            }
        }
    }
}

void DiagnosticDetailModel::FillFreezeFrames(const TripRecord& trip) {
    const int metric = program_.settings().Metric;
    // Counts across all frames of the trip, so the row numbers run on from frame to frame. Layout
    // entries and error rows take no number.
    size_t number = 0;
    for (const FreezeFrameRecord& frame : trip.freezeFrames) {
        const std::string time = FormatDateTime(frame.TimeF, frame.DateF);
        std::vector<uint8_t> pids;
        // A PID list that cannot be read ends the list: the frames after it are not shown.
        if (!HexTextToBytes(frame.framelist, pids)) return;
        std::vector<uint8_t> data;
        if (!HexTextToBytes(frame.frameval, data)) {
            // Unreadable values produce a single error row, and the next frame is still tried.
            freezeFrames_.AddRow({"1", trip.Vehicle, time, Msg(text::kErrorCell)});
            continue;
        }
        std::vector<PidInfo> values;
        // A PID the catalogue lacks ends the frame with its "can't find" row: the rows say so themselves.
        static_cast<void>(DecodeSampleValues(program_.pids(), metric, pids, data, {}, values));
        // Reset for each frame, so a layout entry from one frame never carries over to the next.
        bool firstLayout = false;
        for (const PidInfo& value : values) {
            // Layout entries produce no row. They only decide how the oxygen sensor names that
            // follow in this frame are read, until the next layout entry.
            if (value.ID == kOxygenLayoutTwoBanks || value.ID == kOxygenLayoutFourBanks) {
                firstLayout = value.ID == kOxygenLayoutTwoBanks;
                continue;
            }
            freezeFrames_.AddRow({std::to_string(++number), trip.Vehicle, time, PidIdText(value.ID),
                                  OxygenSensorName(value, firstLayout, NoAlternatives::Empty), value.szValue,
                                  PidUnitText(value, metric)});
        }
    }
}

}  // namespace odrik::vm
