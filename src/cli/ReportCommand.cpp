// report: the reports of the pages and views, written without the window from the same page texts,
// in the unit system of Odrik.ini.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/ScorecardCommand.h"
#include "core/database/ReportQueries.h"
#include "core/reports/ReportOutput.h"
#include "viewmodels/app/HomeModel.h"
#include "viewmodels/pages/CodeHistoryModel.h"
#include "viewmodels/pages/DiagnosticDetailModel.h"
#include "viewmodels/pages/DiagnosticModel.h"
#include "viewmodels/pages/FuelEntryModel.h"
#include "viewmodels/pages/MaintenanceTexts.h"
#include "viewmodels/pages/TripLogModel.h"
#include "viewmodels/reports/ReportSheets.h"
#include "viewmodels/reports/ScorecardReport.h"
#include "viewmodels/reports/TripViewTexts.h"
#include "viewmodels/views/TripReportModel.h"

namespace odrik::cli {
namespace {

// Passed to ExpectWords and printed when the kind is missing or unknown; each `(...)` stands for
// the same required output choice as in the first form.
const char* const kReportUsage =
    "report home|triplog|diagnostic|fuel [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--vehicle NAME] [--driver NAME] "
    "[--device NAME] (--xlsx FILE | --pdf FILE | --csv FILE) | report trip ID [--frame N] (...) | "
    "report diagnostic-detail ID (...) | report dtc-history --vehicle V [--from YYYY-MM-DD] [--to YYYY-MM-DD] (...) | "
    "report scorecard [--from ...] [--by driver|vehicle] [...] (...)";

// The default format is never used, because TakeOutput accepts an Output only after exactly one
// option has set both the format and the path.
struct Output {
    ReportFormat format = ReportFormat::Xlsx;
    std::string path;
};

// Exactly one of --xlsx, --pdf and --csv.
bool TakeOutput(CliArgs& args, Output& output) {
    // All three options are taken even after one has matched, so `--pdf a.pdf --csv b.csv` counts
    // two and is refused rather than writing only one of them.
    int given = 0;
    for (const auto& [option, format] : {std::pair{"--xlsx", ReportFormat::Xlsx}, std::pair{"--pdf", ReportFormat::Pdf},
                                         std::pair{"--csv", ReportFormat::Csv}}) {
        std::string path;
        if (args.TakeOption(option, path)) {
            output = {format, path};
            ++given;
        }
    }
    // An output option given with an empty path is refused as well.
    if (given == 1 && !output.path.empty()) return true;
    Say("", msg::kGiveOneOutput);
    return false;
}

// Composes the sheet from the home's template folder and the report's cells, passes it to
// ReportSheetNote, then writes it in the chosen format; a sheet that could not be composed stops
// before any file is written.
int Write(CliContext& context, const vm::Report& report, const Output& output) {
    Reporter& reporter = context.reporter();
    const auto sheet = ComposeReport(context.home().ReportTemplateDir(), report.kind, report.cells, reporter);
    if (!sheet) return kExitFailed;
    ReportSheetNote(*sheet, reporter);
    return WriteReport(*sheet, output.format, output.path, reporter) ? kExitOk : kExitFailed;
}

// The page's filters as the user would set them; dates left out are today's, as a page opens.
template <typename Page>
bool SearchPage(Page& page, const ReportFilters& filters, bool fromGiven, bool toGiven) {
    // Only dates the user gave replace the bar's own, which RunPageReport sets to today. Vehicle,
    // driver and device are always set, so an option that was left out sets its text empty.
    vm::FilterBarModel& bar = page.filters();
    if (fromGiven) bar.from = filters.from;
    if (toGiven) bar.to = filters.to;
    bar.vehicle.text = filters.vehicle;
    bar.driver.text = filters.driver;
    bar.device.text = filters.device;
    return page.Search();
}

int RunPageReport(CliContext& context, CliArgs& args, const std::string& kind, const Output& output) {
    ReportFilters filters;
    if (!TakeReportFilters(args, filters) || !ExpectWords(args, 0, kReportUsage)) return kExitUsage;
    // A date counts as given only when it differs from the one in a default-built ReportFilters.
    const ReportFilters open;
    const bool fromGiven = filters.from != open.from;
    const bool toGiven = filters.to != open.to;
    ProgramContext& program = context.program();
    // Each page is built with a one-day range of today.
    const vm::DateRange today = vm::OneDay(vm::TodayDateF());
    // Builds the report from the page's table and from the range the bar holds after the search,
    // so the report shows today's dates when none were given.
    auto run = [&](auto& page, vm::Report (*build)(const vm::TextTable&, vm::DateRange)) {
        if (!SearchPage(page, filters, fromGiven, toGiven)) return kExitFailed;
        return Write(context, build(page.table(), {page.filters().from, page.filters().to}), output);
    };
    if (kind == "home") {
        vm::HomeModel page(program, today);
        return run(page, vm::HomeReport);
    }
    if (kind == "triplog") {
        vm::TripLogModel page(program, today);
        return run(page, vm::TripLogReport);
    }
    if (kind == "diagnostic") {
        vm::DiagnosticModel page(program, today);
        return run(page, vm::DiagnosticSummaryReport);
    }
    // Only `fuel` reaches this point, because RunReport sends only the four page kinds here.
    vm::FuelEntryModel page(program, today);
    return run(page, vm::FuelEntriesReport);
}

// The one stored trip of ID `idText`; false, said on stderr, when there is none.
bool ReadTrip(CliContext& context, const std::string& idText, TripRecord& trip) {
    int32_t id = 0;
    // The missing-trip message shows the parsed number, so the argument 007 is reported as 7.
    if (!ParseIntArgument("ID", idText, id)) return false;
    if (!QueryTrip(context.program().database(), id, trip)) {
        Say("", msg::kNoStoredTrip, {std::to_string(id)});
        return false;
    }
    return true;
}

int RunTripReport(CliContext& context, CliArgs& args, const Output& output) {
    // The user counts frames from 1 and the view counts from 0: the default "1" selects view frame
    // 0, and --frame 3 selects frame 2.
    std::string frameText = "1";
    args.TakeOption("--frame", frameText);
    int32_t frame = 0;
    if (!ParseIntArgument("--frame", frameText, frame)) return kExitUsage;
    if (frame < 1) {
        Say("", msg::kFrameFromOne, {std::to_string(frame)});
        return kExitUsage;
    }
    if (!ExpectWords(args, 1, kReportUsage)) return kExitUsage;
    // The view and the detail model each take a list and an index, so the single trip goes in a
    // one-element list at index 0.
    std::vector<TripRecord> trips(1);
    if (!ReadTrip(context, args.words[0], trips[0])) return kExitFailed;
    // The report view itself makes the texts, so the command prints what the window shows.
    vm::TripReportModel view(context.program());
    view.Open(trips, 0);
    // A trip whose samples are not loaded after Open fails the command, and no further message is
    // printed here.
    if (!trips[0].samplesLoaded) return kExitFailed;
    // lastFrame is zero-based. If the last frame is 9, there are 10 frames, --frame 1 to 10 are
    // accepted, and --frame 11 is a usage error that names 10.
    if (frame > view.lastFrame() + 1) {
        Say("", msg::kFrameBeyond, {std::to_string(view.lastFrame() + 1), std::to_string(frame)});
        return kExitUsage;
    }
    view.SetFrame(frame - 1);
    return Write(context, vm::TripReportReport(vm::TripReportTextsOf(view)), output);
}

int RunDiagnosticDetail(CliContext& context, CliArgs& args, const Output& output) {
    if (!ExpectWords(args, 1, kReportUsage)) return kExitUsage;
    std::vector<TripRecord> trips(1);
    if (!ReadTrip(context, args.words[0], trips[0])) return kExitFailed;
    ProgramContext& program = context.program();
    // The trip holds its DTC and freeze frames only after these two queries, and the detail model
    // is built from them; if either query fails, nothing is written.
    if (!QueryDtcFrames(program.database(), trips[0].dtcFrames, trips[0].ID) ||
        !QueryFreezeFrames(program.database(), trips[0].freezeFrames, trips[0].ID)) {
        return kExitFailed;
    }
    const vm::DiagnosticDetailModel detail(program, trips, 0);
    return Write(context,
                 vm::DiagnosticDetailReport(trips[0], detail.readiness(), detail.trouble(), detail.freezeFrames()),
                 output);
}

int RunCodeHistoryReport(CliContext& context, CliArgs& args, const Output& output) {
    ReportFilters filters;
    std::string key;
    // --vehicle is required: without it TakeOption returns false and the command is a usage error.
    // Only the date range is read besides it.
    if (!args.TakeOption("--vehicle", key) || !TakeDateRange(args, filters) || !ExpectWords(args, 0, kReportUsage)) {
        return kExitUsage;
    }
    ProgramContext& program = context.program();
    const VehicleRecord* vehicle = vm::FindVehicle(program.vehicles(), key);
    if (vehicle == nullptr) {
        std::fprintf(stderr, "there is no vehicle %s\n", key.c_str());
        return kExitFailed;
    }
    vm::CodeHistoryModel history(program);
    // The page's vehicle selector is set to the entry whose text equals the found vehicle's name,
    // as though the user had picked it.
    const auto entry = std::find(history.vehicle().entries.begin(), history.vehicle().entries.end(), vehicle->Name);
    history.vehicle().Select(static_cast<size_t>(entry - history.vehicle().entries.begin()));
    history.SetDates(filters.from, filters.to);
    if (!history.Search()) return kExitFailed;
    return Write(context, vm::CodeHistoryReport(history.table(), vehicle->Name), output);
}

int RunReport(CliContext& context, CliArgs& args) {
    if (args.words.empty()) {
        PrintUsageLine(kReportUsage);
        return kExitUsage;
    }
    // The kind word is removed, so each runner sees only its own words.
    const std::string kind = args.words.front();
    args.words.erase(args.words.begin());
    const bool pageReport = kind == "home" || kind == "triplog" || kind == "diagnostic" || kind == "fuel";
    if (!pageReport && kind != "trip" && kind != "diagnostic-detail" && kind != "dtc-history" && kind != "scorecard") {
        Say("", msg::kUnknownReport, {kind});
        PrintUsageLine(kReportUsage);
        return kExitUsage;
    }
    Output output;
    // The output option is removed before any runner parses its own options.
    if (!TakeOutput(args, output)) return kExitUsage;
    if (pageReport) return RunPageReport(context, args, kind, output);
    if (kind == "dtc-history") return RunCodeHistoryReport(context, args, output);
    if (kind == "scorecard") {
        // Without a window there is no chart to picture: the table and its lines.
        std::unique_ptr<vm::ScorecardModel> page;
        // On success `page` holds the searched scorecard. Any other status is returned unchanged,
        // and the page is not read.
        const int status = SearchScorecard(context, args, kReportUsage, page);
        return status == kExitOk ? Write(context, vm::ScorecardReport(*page), output) : status;
    }
    // Only `trip` and `diagnostic-detail` remain after the kind check above.
    return kind == "trip" ? RunTripReport(context, args, output) : RunDiagnosticDetail(context, args, output);
}

// Registered during static initialisation, with the usage line as the help text.
const bool registered = RegisterCommand({"report", [] { return std::string(kReportUsage); }, RunReport});

}  // namespace
}  // namespace odrik::cli
