/*
 * The History view of the Diagnostic page. A choice box holds the program's vehicles, and Search
 * queries the chosen vehicle's trouble code history by its name and bus type within from_..to_.
 * Search keeps the entries next to the table rows, so a row index leads back to the trip where its
 * code first appeared. searched_ lets EmptyText tell "nothing searched yet" apart from "no codes".
 * The free functions format the headings, the cells and the new-code notice.
 */
#include "viewmodels/pages/CodeHistoryModel.h"

#include <algorithm>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {
namespace {

constexpr int kHeadings = 2830;
constexpr int kActive = 2831;
constexpr int kCleared = 2832;
constexpr int kNewCode = 2833;
constexpr int kNoCode = 2836;
// One width per column, in the order of the Column enum.
const std::vector<int> kWidths = {70, 330, 70, 140, 140, 50, 70};

}  // namespace

// Uses the same message and the same rule for empty headings as the table columns built in the
// constructor.
std::vector<std::string> CodeHistoryHeadings() { return SplitHeadings(Msg(kHeadings), EmptyHeadings::DropLast); }

std::vector<std::string> CodeHistoryCells(const TroubleCodeHistoryEntry& entry) {
    // The cells follow the order of the Column enum.
    return {entry.code,
            entry.description,
            Msg(entry.pending ? text::kPendingCode : text::kStoredCode),
            FormatDateTime(entry.firstTimeF, entry.firstDateF),
            FormatDateTime(entry.lastTimeF, entry.lastDateF),
            std::to_string(entry.trips),
            Msg(entry.active ? kActive : kCleared)};
}

std::string NewTroubleCodeText(const NewTroubleCode& code) {
    const TroubleCodeHistoryEntry& e = code.entry;
    return MsgWith(kNewCode, {code.vehicle, e.code, e.description, std::to_string(e.firstTrip),
                              FormatDateTime(e.firstTimeF, e.firstDateF)});
}

CodeHistoryModel::CodeHistoryModel(ProgramContext& program) : program_(program) {
    table_.columns = MakeColumns(Msg(kHeadings), EmptyHeadings::DropLast, kWidths);
    RefillVehicles();
}

void CodeHistoryModel::RefillVehicles() {
    // The previous choice is remembered by name before the box is reset, so it survives a
    // reordered list.
    const std::string chosen = vehicle_.text;
    vehicle_ = {};
    for (const VehicleRecord& v : program_.vehicles()) {
        vehicle_.entries.push_back(v.Name);
        vehicle_.values.push_back(v.ID);
    }
    // The comparison is exact and case-sensitive. Without a match the first vehicle is chosen, and
    // an empty list leaves nothing selected.
    const auto kept = std::find(vehicle_.entries.begin(), vehicle_.entries.end(), chosen);
    if (kept != vehicle_.entries.end()) {
        vehicle_.Select(static_cast<size_t>(kept - vehicle_.entries.begin()));
    } else if (!vehicle_.entries.empty()) {
        vehicle_.Select(0);
    }
}

void CodeHistoryModel::SetDates(int32_t from, int32_t to) {
    from_ = from;
    // The new dates apply only at the next Search.
    to_ = to;
}

bool CodeHistoryModel::Search() {
    table_.ClearRows();
    entries_.clear();
    searched_ = true;
    // With no vehicle chosen the table stays empty and the search counts as successful.
    if (!vehicle_.selected) return true;
    const std::string& name = vehicle_.entries[*vehicle_.selected];
    const bool read = QueryTroubleCodeHistory(program_.database(), program_.dtcs(), name,
                                              VehicleBusType(program_.vehicles(), name), from_, to_, entries_);
    // The rows are built from whatever entries the query produced, even when `read` is false.
    for (const TroubleCodeHistoryEntry& entry : entries_) table_.AddRow(CodeHistoryCells(entry));
    return read;
}

// An out-of-range row gives 0, which ReadFirstTrip treats as no trip.
int32_t CodeHistoryModel::FirstTrip(size_t row) const { return row < entries_.size() ? entries_[row].firstTrip : 0; }

bool CodeHistoryModel::ReadFirstTrip(size_t row, TripRecord& trip) const {
    const int32_t id = FirstTrip(row);
    CTripDatabase& db = program_.database();
    // The reads run in order and stop at the first failure, so `trip` may come back partly filled.
    return id != 0 && QueryTrip(db, id, trip) && QueryDtcFrames(db, trip.dtcFrames, id) &&
           QueryFreezeFrames(db, trip.freezeFrames, id);
}

std::string CodeHistoryModel::VehicleName() const {
    return vehicle_.selected ? vehicle_.entries[*vehicle_.selected] : std::string();
}

std::string CodeHistoryModel::EmptyText() const {
    // Before the first Search, or without a vehicle, this is empty. After a search that found no
    // entries it is the no-code message.
    return searched_ && vehicle_.selected && entries_.empty() ? Msg(kNoCode) : "";
}

}  // namespace odrik::vm
