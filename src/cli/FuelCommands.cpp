// fuel list|add|delete: the refuelling records of the fuel entry page.
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "viewmodels/pages/FuelEconomy.h"
#include "viewmodels/pages/FuelEntryCheck.h"

namespace odrik::cli {
namespace {

// Shown by PrintUsageLine and passed to ExpectWords whenever fuel's arguments are wrong.
const char* const kUsage =
    "fuel list [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--vehicle NAME] [--csv] | "
    "fuel add --vehicle NAME --amount NUMBER --bill NUMBER [--date YYYY-MM-DD] | fuel delete ID | "
    "fuel economy [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--vehicle NAME]";

// Today as DateF, year*10000 + month*100 + day. tm_year counts from 1900 and tm_mon counts from 0,
// hence the corrections.
int32_t Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

int ListEntries(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    ReportFilters filters;
    if (!TakeDateRange(args, filters)) return kExitUsage;
    args.TakeOption("--vehicle", filters.vehicle);
    // words[0] is still "list", so one word is expected.
    if (!ExpectWords(args, 1, kUsage)) return kExitUsage;
    std::vector<FuelEntryRecord> entries;
    const bool read =
        QueryFuelEntries(context.program().database(), entries, filters.vehicle, filters.from, filters.to);
    TableOutput table(Headings({msg::kColumnId, msg::kDate, msg::kVehicle, msg::kAmount, msg::kBill}), csv);
    for (const FuelEntryRecord& entry : entries) {
        table.AddRow(
            {IntCell(entry.ID), FormatDate(entry.DateF), entry.Vehicle, RealCell(entry.Amount), RealCell(entry.Bill)});
    }
    // The table is printed even when the query failed. The exit status then says 1.
    table.Print();
    return read ? kExitOk : kExitFailed;
}

int AddEntry(CliContext& context, CliArgs& args) {
    FuelEntryRecord entry;
    entry.DateF = Today();
    std::string vehicle, amount, bill, date;
    // All three options are required. The date is optional and defaults to today.
    if (!args.TakeOption("--vehicle", vehicle) || !args.TakeOption("--amount", amount) ||
        !args.TakeOption("--bill", bill)) {
        Say("", msg::kFuelAddNeeds);
        PrintUsageLine(kUsage);
        return kExitUsage;
    }
    if ((args.TakeOption("--date", date) && !ParseDateOption("--date", date, entry.DateF)) ||
        !ExpectWords(args, 1, kUsage)) {
        return kExitUsage;
    }
    // The rules of the fuel entry dialog, in its words.
    vm::FuelValues values;
    // The dialog's checks also parse the amount and bill into `values`. Today()/10000 is the
    // current year.
    if (const auto refusal = vm::CheckFuelEntry(amount, bill, entry.DateF, Today() / 10000, values)) {
        std::fprintf(stderr, "odrik-cli: %s\n", refusal->message.c_str());
        return kExitUsage;
    }
    // The name is cut to 50 before the empty check, so a name left empty after cutting is refused.
    entry.Vehicle = CutToWidth(vehicle, 50);
    if (entry.Vehicle.empty()) {
        Say("odrik-cli: ", msg::kVehicleNameEmpty);
        return kExitUsage;
    }
    // The checked values are narrowed to float to fit the record.
    entry.Amount = static_cast<float>(values.amount);
    entry.Bill = static_cast<float>(values.bill);
    const int id = SaveFuelEntry(context.program().database(), entry);
    // An ID of 0 means the entry was not saved.
    if (id == 0) return kExitFailed;
    std::printf("%d\n", id);
    return kExitOk;
}

int DeleteEntry(CliContext& context, CliArgs& args) {
    int32_t id = 0;
    // The words are "delete" and the ID; ExpectWords is checked first, so words[1] exists when it
    // is parsed.
    if (!ExpectWords(args, 2, kUsage) || !ParseIntArgument(Msg(msg::kWordFuelEntryId), args.words[1], id))
        return kExitUsage;
    CTripDatabase& db = context.program().database();
    std::vector<FuelEntryRecord> entries;
    // Reads every entry, with no vehicle and a date range that spans all DateF values, so a
    // missing ID gets its own message rather than a silent failure.
    if (!QueryFuelEntries(db, entries, "", 0, 99991231)) return kExitFailed;
    if (std::none_of(entries.begin(), entries.end(), [&](const FuelEntryRecord& entry) { return entry.ID == id; })) {
        Say("odrik-cli: ", msg::kNoFuelEntry, {std::to_string(id)});
        return kExitFailed;
    }
    // Success only when exactly one row was deleted.
    return DeleteFuelEntry(db, id) == 1 ? kExitOk : kExitFailed;
}

// The figure the Fuel Entry page shows under its list, in the units of Odrik.ini.
int ShowEconomy(CliContext& context, CliArgs& args) {
    ReportFilters filters;
    if (!TakeDateRange(args, filters)) return kExitUsage;
    args.TakeOption("--vehicle", filters.vehicle);
    if (!ExpectWords(args, 1, kUsage)) return kExitUsage;
    ProgramContext& program = context.program();
    vm::FuelEconomy economy;
    // A failed query exits 1 and prints nothing.
    if (!vm::QueryFuelEconomy(program.database(), filters.vehicle, filters.from, filters.to, economy))
        return kExitFailed;
    const AppSettings& settings = program.settings();
    std::printf(
        "%s\n",
        vm::FuelEconomyText(economy, settings.fuelAmountLabel, settings.fuelBillLabel, settings.Metric).c_str());
    return kExitOk;
}

int RunFuel(CliContext& context, CliArgs& args) {
    // The action stays in words[0], and each subcommand counts it among its words.
    const std::string action = args.words.empty() ? "" : args.words[0];
    if (action == "list") return ListEntries(context, args);
    if (action == "add") return AddEntry(context, args);
    if (action == "delete") return DeleteEntry(context, args);
    if (action == "economy") return ShowEconomy(context, args);
    PrintUsageLine(kUsage);
    return kExitUsage;
}

const bool registered =
    RegisterCommand({"fuel", [] { return HelpEntry("fuel SUBCOMMAND            ", msg::kHelpFuel); }, RunFuel});

}  // namespace
}  // namespace odrik::cli
