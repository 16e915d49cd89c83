/*
 * Loads a trip of the shared list into the chart. The trip's logged PID list gives where each
 * slot's PID sits in a sample's bytes, and every sample is decoded into one or two value series
 * with their range. The chart, the choice boxes, the trouble-code lines and the slider are then
 * refreshed from that. LoadTrip is the one path for opening, showing, choosing and after deleting,
 * while ChoosePid reloads a single slot. The chart reports window changes through viewChanged, and
 * the player drives the chart through the PlayerTrack overrides.
 */
#include "viewmodels/views/TripPlotModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/reports/ReportSheets.h"
#include "viewmodels/views/TripDeletion.h"
#include "viewmodels/views/TripSamples.h"
#include "viewmodels/views/TroubleCodeLines.h"

namespace odrik::vm {
namespace {

// The range search starts with min high and max low, so the first value read sets both. With no
// value read, max - min stays below kLeastSpan and each moves by one, so the chart gets min 61440
// and max -61438.
constexpr double kNoMin = 61439.0;
constexpr double kNoMax = -61439.0;
// A flatter range is widened by one each way: a series that is always 50 is drawn within 49 to 51.
constexpr double kLeastSpan = 0.01;
constexpr int kPictureFailedMessage = 1421;
constexpr int kUsualStepMs = 100;
constexpr size_t kUsualStep = 9;  // "100ms"
// Joined to the home folder path by plain string concatenation.
const char* const kPlotSettingsFile = "/rec.ini";

// Formats two ints into a 48-byte buffer; snprintf cuts off a longer result rather than writing
// past the buffer.
std::string Printf(const char* format, int a, int b) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Worked case: the default 0xFF0000 gives red 0, green 0 and blue 255; the top byte is ignored.
PlotRgb ColourFromSetting(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits >> 16)};
}

// The player starts at the usual step, accepts typed steps and plays from the trip's first sample.
// The cursor colour is read once here. viewChanged is wired before any trip loads, and each PID
// box starts filled with PID 0 and no trip list.
TripPlotModel::TripPlotModel(ProgramContext& program)
    : program_(program),
      player_(*this, PlayerRules{.steps = FinePlayerSteps(),
                                 .firstStep = kUsualStep,
                                 .typedSteps = true,
                                 .usualMs = kUsualStepMs,
                                 .playsFromFirst = true}) {
    const IniFile settings(program_.home().dir + kPlotSettingsFile);
    chart_.SetCursorColour(ColourFromSetting(settings.ReadInt("Plot", "number", kDefaultCursorColour)));
    chart_.viewChanged = [this](int end, int) { ViewChanged(end); };
    for (ChoiceBox& box : pidChoices_) FillPidChoice(box, program_.pids(), 0, {});
}

// Null when no list is open or the index has run past the list's end, as after a deletion
// shortened it.
TripRecord* TripPlotModel::Trip() { return trips_ && tripIndex_ < trips_->size() ? &(*trips_)[tripIndex_] : nullptr; }

// Always reloads, even the trip already shown, unlike ShowTrip.
void TripPlotModel::Open(std::vector<TripRecord>& trips, std::optional<size_t> position) {
    trips_ = &trips;
    LoadTrip(position.value_or(0));
}

void TripPlotModel::ShowTrip(size_t index) {
    // The trip already shown is not reloaded, so the slots, slider and chart window stay as they
    // are.
    if (!trips_ || index == tripIndex_) return;
    LoadTrip(index);
}

// An entry of the trip box is the trip's index; LoadTrip clamps an entry past the end to the last
// trip.
void TripPlotModel::ChooseTrip(size_t entry) { LoadTrip(entry); }

void TripPlotModel::LoadTrip(size_t index) {
    // An empty list leaves the chart, boxes and texts as they were.
    if (!trips_ || trips_->empty()) return;
    // Clamped to the last trip: after the last of 3 trips is deleted, index 2 becomes 1.
    tripIndex_ = std::min(index, trips_->size() - 1);
    TripRecord& trip = (*trips_)[tripIndex_];
    pidList_.clear();
    // A list that fails to decode is dropped whole, so no slot finds its PID and every series
    // comes out empty.
    if (!HexTextToBytes(trip.DataFlowList, pidList_)) pidList_.clear();
    // A database error is reported by the query; the chart goes on with what it has.
    EnsureTripSamples(program_.database(), trip);
    for (int slot = 0; slot < kPlotSlotCount; ++slot) {
        ChoiceBox& box = pidChoices_[static_cast<size_t>(slot)];
        // Each box is refilled from the trip's logged PIDs, with the slot's kept PID (0 for none)
        // passed along.
        FillPidChoice(box, program_.pids(), slots_[static_cast<size_t>(slot)].pid.value_or(0), pidList_);
        // The empty entry keeps the slot's PID: it comes back on a trip that logged it.
        if (box.selected && *box.selected > 0) TakeChoice(slot);
    }
    // Series are loaded only after every slot is settled; each LoadSeries also resets the time
    // base, the slider and the chart window.
    for (int slot = 0; slot < kPlotSlotCount; ++slot) LoadSeries(slot);
    troubleLines_ = TroubleCodeLines(program_, trip);
    tripChoice_.entries.clear();
    // The trip box lists 1 to N, and N is also the count text.
    for (size_t k = 1; k <= trips_->size(); ++k) tripChoice_.entries.push_back(std::to_string(k));
    tripChoice_.Select(tripIndex_);
    tripCountText_ = std::to_string(trips_->size());
}

void TripPlotModel::TakeChoice(int slot) {
    const ChoiceBox& box = pidChoices_[static_cast<size_t>(slot)];
    Slot& target = slots_[static_cast<size_t>(slot)];
    // No valid selection, or entry 0, clears the slot.
    if (!box.selected || *box.selected == 0 || *box.selected >= box.values.size()) {
        target = {};
        return;
    }
    // box.values maps an entry to a PID id, cut to a byte.
    const auto id = static_cast<uint8_t>(box.values[*box.selected]);
    PidInfo pid;
    // A PID the catalogue lacks leaves the slot as it was.
    if (!FindPid(program_.pids(), id, pid)) return;
    // Both units are kept, so the metric setting can pick one each time the series is loaded.
    target = {id, pid.szUnit, pid.szSIUnit};
}

void TripPlotModel::ChoosePid(int slot, size_t entry) {
    // An out-of-range slot or entry is ignored; otherwise only this slot's series is reloaded.
    if (slot < 0 || slot >= kPlotSlotCount) return;
    ChoiceBox& box = pidChoices_[static_cast<size_t>(slot)];
    if (entry >= box.entries.size()) return;
    box.Select(entry);
    TakeChoice(slot);
    LoadSeries(slot);
}

void TripPlotModel::LoadSeries(int slot) {
    const Slot& source = slots_[static_cast<size_t>(slot)];
    const TripRecord* trip = Trip();
    const int count = trip ? static_cast<int>(trip->samples.size()) : 0;
    // The time base always follows the trip, so the position text counts its samples even when no
    // slot has a PID.
    if (trip) chart_.SetTimeBase(count, trip->TimeF, trip->Circle);
    double min = kNoMin;
    double max = kNoMax;
    std::vector<double> values;
    std::vector<double> secondValues;
    if (source.pid && trip) {
        const PidCatalogue& catalogue = program_.pids();
        // The PID's bytes start after those of every PID logged before it: with A (2 bytes) and B
        // (1 byte) logged before C, C's offset is 3. A negative length counts as zero.
        size_t offset = 0;
        bool found = false;
        for (uint8_t id : pidList_) {
            if (id == *source.pid) {
                found = true;
                break;
            }
            offset += static_cast<size_t>(std::max(GetPidLayout(catalogue, id).dataLength, 0));
        }
        const PidLayout layout = GetPidLayout(catalogue, *source.pid);
        // Only a formula PID that the trip logged yields values; otherwise both series stay empty.
        if (found && layout.type == kPidFormula) {
            const int metric = program_.settings().Metric;
            const bool twoValues = layout.valueCount == 2;
            values.reserve(trip->samples.size());
            if (twoValues) secondValues.reserve(trip->samples.size());
            // A sample that cannot be read repeats the value before it (the first readable one at
            // the start), so the line neither jumps nor counts it in the range.
            size_t leading = 0;
            bool anyRead = false;
            std::vector<uint8_t> bytes;
            for (const TripSample& sample : trip->samples) {
                bytes.clear();
                if (!HexTextToBytes(sample.Flow, bytes)) {
                    if (!anyRead) ++leading;
                    values.push_back(values.empty() ? 0.0 : values.back());
                    if (twoValues) secondValues.push_back(secondValues.empty() ? 0.0 : secondValues.back());
                    continue;
                }
                anyRead = true;
                const PidNumbers numbers = GetPidNumber(catalogue, metric, *source.pid, offset, bytes);
                values.push_back(numbers.first);
                min = std::min(min, values.back());
                max = std::max(max, values.back());
                if (twoValues) {
                    secondValues.push_back(numbers.second);
                    min = std::min(min, secondValues.back());
                    max = std::max(max, secondValues.back());
                }
            }
            // Back-fills the leading unreadable samples with the first readable value: samples x,
            // x, 7, 9, where x fails, become 7, 7, 7, 9.
            for (size_t j = 0; anyRead && j < leading; ++j) {
                values[j] = values[leading];
                if (twoValues) secondValues[j] = secondValues[leading];
            }
        }
        // Applied only when a PID is set and a trip is shown; otherwise min and max reach the
        // chart as kNoMin and kNoMax.
        if (max - min < kLeastSpan) {
            max += 1.0;
            min -= 1.0;
        }
    }
    // The unit follows the metric setting at load time; a slot with no PID gets no unit.
    chart_.SetSeries(slot, std::move(values), std::move(secondValues), min, max,
                     source.pid ? (IsMetric(program_.settings().Metric) ? source.unit : source.siUnit) : std::string());
    if (trip) {
        // Every series load puts the slider on the trip's last sample, or on 0 for a trip with no
        // samples.
        sliderMaximum_ = std::max(count - 1, 0);
        sliderPosition_ = sliderMaximum_;
    }
    chart_.Reset();
}

void TripPlotModel::ViewChanged(int end) {
    sliderPosition_ = end;
    const TripRecord* trip = Trip();
    // end is the window's last sample and the text counts from 1: end 0 of 50 samples reads 1/50.
    positionText_ = Printf("%d/%d", end + 1, trip ? static_cast<int>(trip->samples.size()) : 0);
    if (positionChanged) positionChanged();
}

void TripPlotModel::SetMerged(bool on) {
    merged_ = on;
    chart_.SetMerged(on);
}

int TripPlotModel::LastPosition() const {
    const TripRecord* shown = trip();
    // -1 when no trip is shown or it has no samples.
    return shown && !shown->samples.empty() ? static_cast<int>(shown->samples.size()) - 1 : -1;
}

bool TripPlotModel::DeleteTrip() {
    // After the erase, the same index names the next trip; LoadTrip clamps it to the new last
    // trip, or does nothing when the list is empty.
    if (!Trip() || !DeleteListedTrip(program_, *trips_, tripIndex_)) return false;
    LoadTrip(tripIndex_);
    return true;
}

std::string TripPlotModel::PicturePath() const {
    std::error_code error;
    // A failure to make the folder is swallowed; the path is returned either way.
    std::filesystem::create_directories(program_.home().TmpDir(), error);
    return PlotPicturePath(program_.home());
}

void TripPlotModel::ReportPictureFailed() const {
    // The message names the path, and computing the path tries once more to make the folder.
    program_.reporter().ShowMessage(MsgWith(kPictureFailedMessage, {PicturePath()}));
}

std::vector<std::string> TripPlotModel::PidTexts() const {
    std::vector<std::string> texts;
    // One text per slot, in slot order.
    for (const ChoiceBox& box : pidChoices_) texts.push_back(box.text);
    return texts;
}

}  // namespace odrik::vm
