// scorecard: how each driver (or vehicle) drives, ranked, as the Scorecard page shows it; and the
// body of `report scorecard`.
#include "cli/ScorecardCommand.h"

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "viewmodels/pages/ScorecardModel.h"

namespace odrik::cli {
namespace {

const char* const kUsage =
    "scorecard [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--by driver|vehicle] [--vehicle NAME] [--driver NAME] "
    "[--device NAME] [--csv]";

int RunScorecard(CliContext& context, CliArgs& args) {
    // --csv is removed before SearchScorecard reads the remaining options.
    const bool csv = args.TakeFlag("--csv");
    std::unique_ptr<vm::ScorecardModel> page;
    const int status = SearchScorecard(context, args, kUsage, page);
    // Only a usage error leaves `page` empty. After a database error the rows that were read are
    // still printed, and the error status is returned at the end.
    if (!page) return status;
    std::vector<std::string> headings;
    for (const vm::TextColumn& column : page->table().columns) headings.push_back(vm::OneLine(column.heading));
    TableOutput table(headings, csv);
    for (const auto& row : page->table().rows) table.AddRow(row);
    table.Print();
    // A CSV file stays rows of the table alone: the lines go to the terminal beside it.
    FILE* lines = csv ? stderr : stdout;
    // An empty weights or thresholds text prints no line.
    for (const std::string& line : {page->WeightsText(), page->ThresholdsText()}) {
        if (!line.empty()) std::fprintf(lines, "%s\n", line.c_str());
    }
    return status;
}

const bool registered = RegisterCommand(
    {"scorecard", [] { return HelpEntry(std::string(kUsage) + "  ", msg::kHelpScorecard); }, RunScorecard});

}  // namespace

int SearchScorecard(CliContext& context, CliArgs& args, const char* usage, std::unique_ptr<vm::ScorecardModel>& page) {
    // --by defaults to driver. Any value other than driver or vehicle is a usage error, reported
    // only after the filters and the word count pass.
    std::string by = "driver";
    args.TakeOption("--by", by);
    ReportFilters filters;
    if (!TakeReportFilters(args, filters) || !ExpectWords(args, 0, usage)) return kExitUsage;
    if (by != "driver" && by != "vehicle") {
        Say("", msg::kScorecardByValue, {by});
        return kExitUsage;
    }
    // The model starts with the filter dates. Vehicle, driver and device go in through its filter
    // bar, as the page's fields would, and By is set before the search.
    auto searched = std::make_unique<vm::ScorecardModel>(context.program(), vm::DateRange{filters.from, filters.to});
    searched->SetBy(by == "driver" ? ScorecardBy::Driver : ScorecardBy::Vehicle);
    vm::FilterBarModel& bar = searched->filters();
    bar.vehicle.text = filters.vehicle;
    bar.driver.text = filters.driver;
    bar.device.text = filters.device;
    const bool read = searched->Search();
    // `page` is set even when Search fails, so the caller can show what was read; the returned
    // status tells the two cases apart.
    page = std::move(searched);
    return read ? kExitOk : kExitFailed;
}

}  // namespace odrik::cli
