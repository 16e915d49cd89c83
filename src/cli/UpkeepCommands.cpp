// maintenance list|add|done|delete, vehicles odometer, dtc history: what the stored trips say about
// the car. Distances are typed and shown in the program's units (km, or miles when Odrik.ini says
// imperial), as in the window.
#include "cli/UpkeepCommands.h"

#include <cstdio>

#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/app/Messages.h"
#include "core/base/FieldWidths.h"
#include "core/base/TripEncodings.h"
#include "core/database/TroubleCodeHistory.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/pages/CodeHistoryModel.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik::cli {
namespace {

// Usage lines handed to ExpectWords and PrintUsageLine; the maintenance line covers all four
// actions.
const char* const kMaintenanceUsage =
    "maintenance list [--vehicle V] [--csv] | maintenance add V NAME [--every-km N] [--every-months M] "
    "[--last-date D --last-odometer N] | maintenance done ID [--date D] [--odometer N] | maintenance delete ID";
const char* const kOdometerUsage = "vehicles odometer V READING --date YYYY-MM-DD";
const char* const kHistoryUsage = "dtc history --vehicle V [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--csv]";

// The key goes to vm::FindVehicle as typed; MarkDone hands the same lookup a vehicle ID as text.
// Null is reported with the key, and callers return kExitFailed.
const VehicleRecord* Vehicle(CliContext& context, const std::string& key) {
    const VehicleRecord* vehicle = vm::FindVehicle(context.program().vehicles(), key);
    if (vehicle == nullptr) Say("odrik-cli: ", msg::kNoVehicle, {key});
    return vehicle;
}

// A distance option in the program's units, as km; false (said) for a negative or no number.
bool TakeDistance(CliArgs& args, const char* option, int metric, std::optional<double>& km) {
    // An absent option returns true and leaves `km` empty, so the caller picks the default; zero
    // is accepted. The number is converted from the program's units with UpkeepDistanceFromEntry.
    std::string text;
    if (!args.TakeOption(option, text)) return true;
    double shown = 0.0;
    if (!ParseNumberArgument(option, text, shown)) return false;
    if (shown < 0) {
        Say("odrik-cli: ", msg::kMustNotBeNegative, {option});
        return false;
    }
    km = vm::UpkeepDistanceFromEntry(shown, metric);
    return true;
}

// As with TakeDistance, an absent option is no error and leaves `dateF` empty; a malformed date
// gives false.
bool TakeDate(CliArgs& args, const char* option, std::optional<int32_t>& dateF) {
    std::string text;
    if (!args.TakeOption(option, text)) return true;
    int32_t parsed = 0;
    if (!ParseDateOption(option, text, parsed)) return false;
    dateF = parsed;
    return true;
}

// Words must be exactly "list". A --vehicle that finds no vehicle fails before any query; without
// it QueryItemStatuses gets 0 as the vehicle ID.
int ListItems(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    std::string key;
    const bool oneVehicle = args.TakeOption("--vehicle", key);
    if (!ExpectWords(args, 1, kMaintenanceUsage)) return kExitUsage;
    ProgramContext& program = context.program();
    const VehicleRecord* vehicle = oneVehicle ? Vehicle(context, key) : nullptr;
    if (oneVehicle && vehicle == nullptr) return kExitFailed;
    std::vector<vm::ItemStatus> statuses;
    const bool read = vm::QueryItemStatuses(program, vehicle ? vehicle->ID : 0, vm::TodayDateF(), statuses);
    const int metric = program.settings().Metric;
    const std::string unit = vm::UpkeepDistanceUnit(metric);
    std::vector<std::string> headings = Headings(
        {msg::kColumnId, msg::kVehicle, msg::kName, msg::kColumnEveryDistance, msg::kColumnEveryMonths,
         msg::kColumnLastDate, msg::kColumnLastOdometer, msg::kColumnOdometer, msg::kColumnNextDue, msg::kColumnState});
    // Index 3 is kColumnEveryDistance in the list above; its heading is rebuilt with the unit
    // inserted, so reordering the list means moving this index too.
    headings[3] = MsgWith(msg::kColumnEveryDistance, {unit});
    TableOutput table(std::move(headings), csv);
    for (const vm::ItemStatus& s : statuses) {
        const MaintenanceItem& item = s.item;
        const std::string next = vm::NextDueText(item, s.due, metric);
        // Intervals of 0 are shown as empty cells rather than "0"; distances are shown in the
        // program's units through UpkeepNumber.
        table.AddRow({IntCell(item.ID), s.vehicleName, item.Name,
                      item.everyKm > 0 ? vm::UpkeepNumber(item.everyKm, metric) : "",
                      item.everyMonths > 0 ? IntCell(item.everyMonths) : "", FormatDate(item.lastDateF),
                      vm::UpkeepNumber(item.lastKm, metric), vm::UpkeepNumber(s.odometerKm, metric), next,
                      vm::DueStateText(s.due.state)});
    }
    table.Print();
    return read ? kExitOk : kExitFailed;
}

int AddItem(CliContext& context, CliArgs& args) {
    ProgramContext& program = context.program();
    const int metric = program.settings().Metric;
    std::optional<double> everyKm, lastKm;
    std::optional<int32_t> lastDate;
    std::string monthsText;
    int32_t months = 0;
    // The || chain stops at the first bad option; --every-months is parsed only when given.
    // ExpectWords wants exactly "add", the vehicle and the name.
    if (!TakeDistance(args, "--every-km", metric, everyKm) || !TakeDistance(args, "--last-odometer", metric, lastKm) ||
        !TakeDate(args, "--last-date", lastDate) ||
        (args.TakeOption("--every-months", monthsText) && !ParseIntArgument("--every-months", monthsText, months)) ||
        !ExpectWords(args, 3, kMaintenanceUsage)) {
        return kExitUsage;
    }
    // Rejected: negative months, no positive interval at all (--every-km 0 with no --every-months
    // gives 0 and 0), or an empty name. A negative --every-km never gets here, as TakeDistance
    // refuses it.
    if (months < 0 || (everyKm.value_or(0) <= 0 && months == 0) || args.words[2].empty()) {
        std::fprintf(stderr, "odrik-cli: %s\n", Msg(2821).c_str());
        return kExitUsage;
    }
    const VehicleRecord* vehicle = Vehicle(context, args.words[1]);
    if (vehicle == nullptr) return kExitFailed;
    MaintenanceItem item;
    item.vehicle = vehicle->ID;
    // Cut to the name field's width, as the database keeps it.
    item.Name = CutToWidth(args.words[2], width::kName);
    item.everyKm = everyKm.value_or(0);
    item.everyMonths = months;
    // Not told when it was last done: from today on, at today's odometer.
    item.lastDateF = lastDate.value_or(vm::TodayDateF());
    // Without --last-odometer the vehicle's current odometer is used; if QueryOdometerKm has no
    // value, nothing is added.
    if (!lastKm) {
        const std::optional<double> now = QueryOdometerKm(program.database(), vehicle->ID, vehicle->Name);
        if (!now) return kExitFailed;
        lastKm = *now;
    }
    item.lastKm = *lastKm;
    // An ID of 0 counts as failure; the new ID alone goes to stdout so a script can use it with
    // done or delete.
    const int32_t id = AddMaintenanceItem(program.database(), item);
    if (id == 0) return kExitFailed;
    std::printf("%d\n", id);
    return kExitOk;
}

// The item of the argument; kExitOk or the failure's status (said).
int FindItem(CliContext& context, const std::string& text, MaintenanceItem& item) {
    // The argument is named by the kWordItemId message when it is not a number; an unknown ID is
    // reported with the text as typed.
    int32_t id = 0;
    if (!ParseIntArgument(Msg(msg::kWordItemId), text, id)) return kExitUsage;
    const std::optional<MaintenanceItem> found = QueryMaintenanceItem(context.program().database(), id);
    if (!found) {
        Say("odrik-cli: ", msg::kNoMaintenanceItem, {text});
        return kExitFailed;
    }
    item = *found;
    return kExitOk;
}

// Options are taken before ExpectWords, which wants "done" and the ID. Without --odometer the
// item's vehicle is looked up by its ID and its current odometer used; no vehicle or no reading
// means kExitFailed. The date defaults to today.
int MarkDone(CliContext& context, CliArgs& args) {
    ProgramContext& program = context.program();
    std::optional<double> km;
    std::optional<int32_t> date;
    if (!TakeDistance(args, "--odometer", program.settings().Metric, km) || !TakeDate(args, "--date", date) ||
        !ExpectWords(args, 2, kMaintenanceUsage)) {
        return kExitUsage;
    }
    MaintenanceItem item;
    if (const int status = FindItem(context, args.words[1], item); status != kExitOk) return status;
    if (!km) {
        const VehicleRecord* vehicle = vm::FindVehicle(program.vehicles(), std::to_string(item.vehicle));
        km = vehicle ? QueryOdometerKm(program.database(), vehicle->ID, vehicle->Name) : std::nullopt;
        if (!km) return kExitFailed;
    }
    return MarkMaintenanceDone(program.database(), item.ID, {date.value_or(vm::TodayDateF()), *km}) ? kExitOk
                                                                                                    : kExitFailed;
}

// The item is read first so an unknown ID is reported before any delete.
int DeleteItem(CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 2, kMaintenanceUsage)) return kExitUsage;
    MaintenanceItem item;
    if (const int status = FindItem(context, args.words[1], item); status != kExitOk) return status;
    return DeleteMaintenanceItem(context.program().database(), item.ID) ? kExitOk : kExitFailed;
}

int RunMaintenance(CliContext& context, CliArgs& args) {
    const std::string action = args.words.empty() ? "" : args.words[0];
    // Checked before dispatch, so even an unknown action gives kExitFailed rather than the usage
    // line when the lists did not load.
    if (!context.program().TripListsLoaded()) {
        Say("odrik-cli: ", msg::kRecordsUnreadable);
        return kExitFailed;
    }
    if (action == "list") return ListItems(context, args);
    if (action == "add") return AddItem(context, args);
    if (action == "done") return MarkDone(context, args);
    if (action == "delete") return DeleteItem(context, args);
    PrintUsageLine(kMaintenanceUsage);
    return kExitUsage;
}

const bool registered = RegisterCommand(
    {"maintenance", [] { return HelpEntry("maintenance SUBCOMMAND     ", msg::kHelpMaintenance); }, RunMaintenance});

}  // namespace

// Words must be three, the reading being the third; --date is taken first, and the reading is
// converted from the program's units to km before it is stored.
int RunVehicleOdometer(CliContext& context, CliArgs& args) {
    ProgramContext& program = context.program();
    std::optional<int32_t> date;
    double shown = 0.0;
    if (!TakeDate(args, "--date", date) || !ExpectWords(args, 3, kOdometerUsage) ||
        !ParseNumberArgument("READING", args.words[2], shown)) {
        return kExitUsage;
    }
    // A missing --date or a negative reading prints the fixed message and counts as a usage error.
    if (!date || shown < 0) {
        std::fprintf(stderr, "odrik-cli: %s\n", Msg(2827).c_str());
        return kExitUsage;
    }
    const VehicleRecord* vehicle = Vehicle(context, args.words[1]);
    if (vehicle == nullptr) return kExitFailed;
    const double km = vm::UpkeepDistanceFromEntry(shown, program.settings().Metric);
    return SetOdometerReading(program.database(), vehicle->ID, {*date, km}) ? kExitOk : kExitFailed;
}

int RunDtcHistory(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    ReportFilters filters;
    std::string key;
    // --vehicle is required: when it was not taken the key is empty and the usage line is printed
    // here; a bad date or leftover word with a key given prints no usage line from here.
    if (!args.TakeOption("--vehicle", key) || !TakeDateRange(args, filters) || !ExpectWords(args, 1, kHistoryUsage)) {
        if (key.empty()) PrintUsageLine(kHistoryUsage);
        return kExitUsage;
    }
    ProgramContext& program = context.program();
    const VehicleRecord* vehicle = Vehicle(context, key);
    if (vehicle == nullptr) return kExitFailed;
    std::vector<TroubleCodeHistoryEntry> history;
    // History is looked up by the vehicle's name and bus type within the date range; a failed read
    // still prints the table and gives kExitFailed.
    const bool read = QueryTroubleCodeHistory(program.database(), program.dtcs(), vehicle->Name, vehicle->BusType,
                                              filters.from, filters.to, history);
    TableOutput table(vm::CodeHistoryHeadings(), csv);
    for (const TroubleCodeHistoryEntry& entry : history) table.AddRow(vm::CodeHistoryCells(entry));
    table.Print();
    return read ? kExitOk : kExitFailed;
}

// One line for each text vm::WhatStoredTripsTell derives from the trips this session stored,
// judged as of today; ReportStores calls it after the saved-count line.
void PrintWhatTheSavedTripsTell(ProgramContext& program, const DownloadSession& session) {
    for (const std::string& line : vm::WhatStoredTripsTell(program, session.StoredTripIds(), vm::TodayDateF())) {
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace odrik::cli
