/*
 * Shows one trip of the shared list as a report: a header of the trip's identity and figures, and
 * a table of one sample frame's decoded values, filtered by PID. Load decodes the trip's logged
 * PID list, then ShowFrame decodes the current frame against it. SetFrame, Step and SetFilter all
 * end in ShowFrame. The frame index is kept across trips and clamped to each one. SaveIdentity and
 * DeleteTrip write to the database first and change the list only when that succeeds.
 */
#include "viewmodels/views/TripReportModel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/TripStorage.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/PidTexts.h"
#include "viewmodels/views/TripDeletion.h"
#include "viewmodels/views/TripSamples.h"
#include "viewmodels/views/TroubleCodeLines.h"

namespace odrik::vm {
namespace {

constexpr int kHeadingsMessage = 228;
// Row number and PID are hidden; the user sees description, value and unit.
const std::vector<int> kColumnWidths = {0, 0, 260, 150, 80};
// A logged PID list longer than this counts as invalid, and no frame is shown.
constexpr size_t kMaxPids = 100;
constexpr int kSpeedSteps = 10;
constexpr size_t kInitialSpeed = 1;  // "200ms"
constexpr int kInitialSpeedMs = 200;

// Builds 100ms, 200ms and so on up to 1000ms; index 1 is the 200ms start.
std::vector<std::string> SpeedSteps() {
    std::vector<std::string> steps;
    for (int step = 1; step <= kSpeedSteps; ++step) steps.push_back(std::to_string(step * 100) + "ms");
    return steps;
}

bool Listed(const std::vector<uint8_t>& filter, uint8_t id) {
    // An empty filter lists every PID.
    return filter.empty() || std::find(filter.begin(), filter.end(), id) != filter.end();
}

// The rows of one decoded frame. The frame is decoded whole, so that the sensor layout PIDs name the
// oxygen sensors whether or not the filter lists them; a PID the catalogue lacks ends the walk and
// is shown whatever the filter.
void FillFrameRows(TextTable& table, const std::vector<PidInfo>& values, bool completed,
                   const std::vector<uint8_t>& filter, int metric) {
    // Whether the latest layout value seen is the two-bank one; rows before any layout value are
    // named with false, and layout values never become rows.
    bool firstLayout = false;
    for (size_t i = 0; i < values.size(); ++i) {
        const PidInfo& value = values[i];
        if (value.ID == kOxygenLayoutTwoBanks || value.ID == kOxygenLayoutFourBanks) {
            firstLayout = value.ID == kOxygenLayoutTwoBanks;
            continue;
        }
        // When decoding did not complete, the last value is the one it stopped at, and it is shown
        // even when the filter omits it.
        const bool unknown = !completed && i + 1 == values.size();
        if (!unknown && !Listed(filter, value.ID)) continue;
        // The row number counts the rows already in the table, so PIDs left out by the filter
        // leave no gaps.
        table.AddRow({std::to_string(table.rows.size() + 1), PidIdText(value.ID),
                      OxygenSensorName(value, firstLayout, NoAlternatives::WholeText), value.szValue,
                      PidUnitText(value, metric)});
    }
}

std::string FramePositionText(int frame, size_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", frame, static_cast<int>(samples));
    return text;
}

}  // namespace

TripReportModel::TripReportModel(ProgramContext& program)
    : program_(program),
      player_(*this, PlayerRules{.steps = SpeedSteps(),
                                 .firstStep = kInitialSpeed,
                                 .usualMs = kInitialSpeedMs,
                                 .looksPlayingAtEnd = true}) {
    table_.columns = MakeColumns(Msg(kHeadingsMessage), EmptyHeadings::DropLast, kColumnWidths);
}

void TripReportModel::Open(std::vector<TripRecord>& trips, size_t position) {
    // With an empty list ShowTrip returns at once, so the reset index keeps trip() null. A
    // position past the end shows the first trip.
    trips_ = &trips;
    tripIndex_.reset();
    ShowTrip(position < trips.size() ? position : 0);
}

const TripRecord* TripReportModel::trip() const {
    return trips_ && tripIndex_ && *tripIndex_ < trips_->size() ? &(*trips_)[*tripIndex_] : nullptr;
}

void TripReportModel::ShowTrip(size_t position) {
    // Unlike in the plot view, an out-of-range position is ignored, not clamped, and the trip
    // already shown is loaded again.
    if (!trips_ || position >= trips_->size()) return;
    tripIndex_ = position;
    Load();
}

void TripReportModel::Load() {
    // Needs tripIndex_ set and in range; ShowTrip, its only caller, checks both.
    TripRecord& trip = (*trips_)[*tripIndex_];
    troubleLines_ = TroubleCodeLines(program_, trip);
    FillHeader(trip);
    pidList_.clear();
    // A list that fails to decode or holds more than 100 PIDs empties the table, and the samples
    // are then not fetched.
    pidListValid_ = HexTextToBytes(trip.DataFlowList, pidList_) && pidList_.size() <= kMaxPids;
    if (!pidListValid_) {
        pidList_.clear();
        table_.ClearRows();
        return;
    }
    EnsureTripSamples(program_.database(), trip);
    ShowFrame();
}

void TripReportModel::FillHeader(const TripRecord& trip) {
    const int metric = program_.settings().Metric;
    header_.trip.entries.clear();
    for (size_t i = 1; i <= trips_->size(); ++i) header_.trip.entries.push_back(std::to_string(i));
    header_.trip.Select(*tripIndex_);
    header_.tripCount = std::to_string(trips_->size());
    header_.vin = trip.vin;
    FillVehicleChoice(header_.vehicle, program_.vehicles());
    FillDriverChoice(header_.driver, program_.drivers());
    // A trip without a vehicle or driver shows a single space, the blank entry; SaveIdentity turns
    // it back into no name.
    header_.vehicle.text = trip.Vehicle.empty() ? " " : trip.Vehicle;
    header_.driver.text = trip.Driver.empty() ? " " : trip.Driver;
    header_.start = FormatDateTime(trip.TimeF, trip.DateF);
    header_.end = FormatDateTime(trip.TimeE, trip.DateE);
    header_.distance = ReportDistanceText(trip.Distance, metric);
    header_.avgSpeed = ReportSpeedText(trip.AvgSpeed, metric);
    header_.maxSpeed = ReportSpeedText(trip.MaxSpeed, metric);
}

int TripReportModel::lastFrame() const {
    const TripRecord* shown = trip();
    // -1 for no trip, and also for a trip with no samples.
    return shown ? static_cast<int>(shown->samples.size()) - 1 : -1;
}

void TripReportModel::ShowFrame() {
    table_.ClearRows();
    const TripRecord* shown = trip();
    if (!shown || !pidListValid_) return;
    const TripSampleList& samples = shown->samples;
    // An empty trip shows 0/0 and leaves frame_ as it was.
    if (samples.empty()) {
        header_.framePosition = FramePositionText(0, 0);
        return;
    }
    // The frame is kept across trips; on a shorter trip it shows that trip's last sample.
    frame_ = std::clamp(frame_, 0, static_cast<int>(samples.size()) - 1);
    header_.framePosition = FramePositionText(frame_ + 1, samples.size());
    std::vector<uint8_t> payload;
    // An unreadable frame leaves the table empty while the position text is already set.
    if (!HexTextToBytes(samples[static_cast<size_t>(frame_)].Flow, payload)) return;
    std::vector<PidInfo> values;
    const int metric = program_.settings().Metric;
    const bool completed = DecodeSampleValues(program_.pids(), metric, pidList_, payload, {}, values);
    FillFrameRows(table_, values, completed, filter_, metric);
}

void TripReportModel::SetFrame(int frame) {
    if (!trip()) return;
    // Clamped to 0 through lastFrame; on a trip with no samples lastFrame is -1 and max makes the
    // frame 0.
    frame_ = std::max(0, std::min(frame, lastFrame()));
    ShowFrame();
}

bool TripReportModel::Step() {
    // Returns false once the last frame is reached, and stays on that frame.
    if (frame_ + 1 > lastFrame()) {
        SetFrame(lastFrame());
        return false;
    }
    SetFrame(frame_ + 1);
    return true;
}

bool TripReportModel::SaveIdentity() {
    if (!trip()) return false;
    TripRecord& shown = (*trips_)[*tripIndex_];
    // The blank entry of the boxes stands for no name.
    const std::string vehicle = header_.vehicle.text == " " ? std::string() : header_.vehicle.text;
    const std::string driver = header_.driver.text == " " ? std::string() : header_.driver.text;
    // The bus type is kept when the vehicle is unchanged; otherwise it is looked up by the new
    // vehicle's name.
    const int32_t busType = vehicle == shown.Vehicle ? shown.BusType : VehicleBusType(program_.vehicles(), vehicle);
    // The list's record changes only after the database updated a row.
    if (UpdateTripIdentity(program_.database(), shown.ID, vehicle, driver, busType) == 0) return false;
    shown.Vehicle = vehicle;
    shown.Driver = driver;
    shown.BusType = busType;
    return true;
}

bool TripReportModel::DeleteTrip() {
    if (!trip()) return false;
    const size_t position = *tripIndex_;
    if (!DeleteListedTrip(program_, *trips_, position)) return false;
    if (trips_->empty()) {
        ClearView();
        return true;
    }
    // Shows the trip now at the deleted position, or the new last trip when the last one was
    // deleted.
    ShowTrip(std::min(position, trips_->size() - 1));
    return true;
}

void TripReportModel::ClearView() {
    // Leaves the view as for no trip: the count reads 0 and the player is told its track ended.
    tripIndex_.reset();
    header_ = Header{};
    header_.tripCount = "0";
    pidList_.clear();
    pidListValid_ = false;
    table_.ClearRows();
    troubleLines_.clear();
    player_.TrackEnded();
}

void TripReportModel::SetFilter(std::vector<uint8_t> filter) {
    filter_ = std::move(filter);
    // The current frame is shown again under the new filter.
    ShowFrame();
}

}  // namespace odrik::vm
