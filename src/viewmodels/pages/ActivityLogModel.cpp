#include "viewmodels/pages/ActivityLogModel.h"

#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "core/session/ProgramContext.h"

namespace odrik::vm {

std::string ActivityEventName(int32_t iActive) {
    static const char* const kNames[] = {
        "connected to vehicle", "connected to pc", "Data downloaded", "disconnected from vehicle",
        "date or time altered", "Cleared memory",  "update"};
    return iActive >= 1 && iActive <= 7 ? kNames[iActive - 1] : "";
}

ActivityLogModel::ActivityLogModel(ProgramContext& program, DateRange dates)
    : program_(program), filters_({.device = true}, dates) {
    // The headings are the page's own words, not catalogue messages; the ID column is hidden.
    table_.columns = {{"", 0}, {"Time", 115}, {"Type", 200}, {"Device", 100}};
    RefillFilters();
    Search();
}

void ActivityLogModel::RefillFilters() { filters_.Refill(program_); }

bool ActivityLogModel::Search() {
    std::vector<ActivityRecord> activities;
    const bool read =
        QueryActivities(program_.database(), activities, FilterValue(filters_.device), filters_.from, filters_.to);
    table_.ClearRows();
    for (const ActivityRecord& activity : activities) {
        table_.AddRow({std::to_string(activity.ID), FormatDateTime(activity.TimeF, activity.DateF),
                       ActivityEventName(activity.iActive), activity.Device});
    }
    return read;
}

}  // namespace odrik::vm
