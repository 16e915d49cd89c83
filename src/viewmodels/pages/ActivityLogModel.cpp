/*
 * Fills the Activity Log table from the activity query, using the filter bar's device and date
 * range. ActivityEventName maps event codes 1 to 7 onto message texts in the order of its table.
 * Each row holds the record ID in a hidden column, then the time, the event name and the device.
 */
#include "viewmodels/pages/ActivityLogModel.h"

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {

std::string ActivityEventName(int32_t iActive) {
    static const int kNames[] = {text::kConnectedToVehicle,      text::kConnectedToPc,     text::kDataDownloaded,
                                 text::kDisconnectedFromVehicle, text::kDateOrTimeAltered, text::kClearedMemory,
                                 text::kUpdateActivity};
    // Code k reads kNames[k - 1], so 3 gives text::kDataDownloaded. Zero, negative codes and codes
    // above 7 give an empty name.
    return iActive >= 1 && iActive <= 7 ? Msg(kNames[iActive - 1]) : "";
}

ActivityLogModel::ActivityLogModel(ProgramContext& program, DateRange dates)
    : program_(program), filters_({.device = true}, dates) {
    // The ID column is hidden.
    table_.columns = {{"", 0}, {Msg(text::kTime), 115}, {Msg(text::kType), 200}, {Msg(text::kDevice), 100}};
    // The filter lists are refilled before the first Search, so that first query already sees
    // them.
    RefillFilters();
    Search();
}

void ActivityLogModel::RefillFilters() { filters_.Refill(program_); }

bool ActivityLogModel::Search() {
    std::vector<ActivityRecord> activities;
    const bool read =
        QueryActivities(program_.database(), activities, FilterValue(filters_.device), filters_.from, filters_.to);
    // The rows are cleared and rebuilt from whatever the query returned, even when it reported a
    // failure.
    table_.ClearRows();
    for (const ActivityRecord& activity : activities) {
        table_.AddRow({std::to_string(activity.ID), FormatDateTime(activity.TimeF, activity.DateF),
                       ActivityEventName(activity.iActive), activity.Device});
    }
    return read;
}

}  // namespace odrik::vm
