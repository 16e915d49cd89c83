// activities: the device events of the activity log.
#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/base/TripEncodings.h"
#include "core/database/ReportQueries.h"
#include "viewmodels/pages/ActivityLogModel.h"

namespace odrik::cli {
namespace {

const char* const kUsage = "activities [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--device NAME] [--csv]";

// Options come out of args first, so ExpectWords sees only stray words. A bad date, a reversed
// range or any leftover word returns kExitUsage before the database is opened.
int RunActivities(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    ReportFilters filters;
    if (!TakeDateRange(args, filters)) return kExitUsage;
    args.TakeOption("--device", filters.device);
    if (!ExpectWords(args, 0, kUsage)) return kExitUsage;
    std::vector<ActivityRecord> activities;
    const bool read =
        QueryActivities(context.program().database(), activities, filters.device, filters.from, filters.to);
    TableOutput table(Headings({msg::kColumnId, msg::kTime, msg::kType, msg::kDevice}), csv);
    for (const ActivityRecord& activity : activities) {
        table.AddRow({IntCell(activity.ID), FormatDateTime(activity.TimeF, activity.DateF),
                      vm::ActivityEventName(activity.iActive), activity.Device});
    }
    table.Print();
    // The table, at least its headings, is printed even when the query fails; only the exit status
    // tells the two apart.
    return read ? kExitOk : kExitFailed;
}

// This runs during static initialisation and adds "activities" to the shared registry.
const bool registered = RegisterCommand(
    {"activities", [] { return HelpEntry("activities [FILTERS] [--csv] ", msg::kHelpActivities); }, RunActivities});

}  // namespace
}  // namespace odrik::cli
