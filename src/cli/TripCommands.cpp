// trips, summary and trip show|delete: the stored trips as the trip log, home and trip detail
// pages show them, in plain columns. Figures are the stored ones: km, km/h, L/100 km, MPG, seconds.
#include <cmath>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"

namespace odrik::cli {
namespace {

// Usage lines handed to ExpectWords and PrintUsageLine when a command's words do not fit; the trip
// line covers both trip actions.
const char* const kTripsUsage =
    "trips [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--vehicle NAME] [--driver NAME] [--device NAME] [--csv]";
const char* const kSummaryUsage =
    "summary [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--vehicle NAME] [--driver NAME] [--device NAME] [--csv]";
const char* const kTripUsage = "trip show ID [--csv] | trip delete ID";

// The statistics both the trip list and the summary show, in the order of the pages' columns.
std::vector<std::string> StatisticsHeadings() {
    // The order here must match StatisticsCells cell for cell: PrintTripRows appends both at the
    // same position, and PrintTripHeader pairs them by index, so a column added to one and not the
    // other mislabels values or reads past the end of the headings.
    return Headings({msg::kColumnDistance, msg::kColumnMaxSpeed, msg::kColumnAvgSpeed, msg::kColumnFuel,
                     msg::kColumnFuelMpg, msg::kColumnSpeedOverTime, msg::kColumnHardDeceleration,
                     msg::kColumnExtremeDeceleration, msg::kColumnHardAcceleration, msg::kColumnExtremeAcceleration,
                     msg::kColumnIdleTime});
}

// Eleven cells, one per heading above; Distance, Fuel and FuelMPG go through RealCell (at most
// three decimals), the rest are whole numbers.
std::vector<std::string> StatisticsCells(const TripRecord& trip) {
    return {RealCell(trip.Distance),        IntCell(trip.MaxSpeed),
            IntCell(trip.AvgSpeed),         RealCell(trip.Fuel),
            RealCell(trip.FuelMPG),         IntCell(trip.SpeedOverTime),
            IntCell(trip.DecelerationHard), IntCell(trip.DecelerationExtreme),
            IntCell(trip.AccelerationHard), IntCell(trip.AccelerationExtreme),
            IntCell(trip.IdleTime)};
}

// `first` is taken by value so it can be extended and returned: the trip list's 7 leading columns
// plus the 11 statistics give 18 columns, the summary's 3 give 14.
std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

using TripQuery = bool (*)(CTripDatabase&, std::vector<TripRecord>&, const std::string& vehicle,
                           const std::string& driver, const std::string& device, int32_t from, int32_t to);

// The rows `query` gives for the filters of `args`: the leading columns, then the statistics.
int PrintTripRows(CliContext& context, CliArgs& args, const char* usage, TripQuery query,
                  const std::vector<std::string>& leadingHeadings,
                  std::vector<std::string> (*leadingCells)(const TripRecord&)) {
    // Flags and filters are taken out of args first, so ExpectWords(args, 0, ...) only sees what
    // no option claimed.
    const bool csv = args.TakeFlag("--csv");
    ReportFilters filters;
    // A bad filter or any leftover word ends with kExitUsage before the database is touched.
    if (!TakeReportFilters(args, filters) || !ExpectWords(args, 0, usage)) return kExitUsage;
    std::vector<TripRecord> rows;
    // The query's result is only kept, not checked here: the table, at least its headings, is
    // printed even when reading failed, and the failure shows only in the exit status.
    const bool read = query(context.program().database(), rows, filters.vehicle, filters.driver, filters.device,
                            filters.from, filters.to);
    TableOutput table(Joined(leadingHeadings, StatisticsHeadings()), csv);
    for (const TripRecord& row : rows) table.AddRow(Joined(leadingCells(row), StatisticsCells(row)));
    table.Print();
    return read ? kExitOk : kExitFailed;
}

// One row per trip: ID, start and end as FormatDateTime(time, date), vehicle, driver, device, VIN.
// The lambda captures nothing, so it converts to the plain function pointer PrintTripRows takes.
int RunTrips(CliContext& context, CliArgs& args) {
    return PrintTripRows(context, args, kTripsUsage, QueryTrips,
                         Headings({msg::kColumnId, msg::kColumnStart, msg::kColumnEnd, msg::kVehicle, msg::kDriver,
                                   msg::kDevice, msg::kVin}),
                         [](const TripRecord& trip) -> std::vector<std::string> {
                             return {IntCell(trip.ID),
                                     FormatDateTime(trip.TimeF, trip.DateF),
                                     FormatDateTime(trip.TimeE, trip.DateE),
                                     trip.Vehicle,
                                     trip.Driver,
                                     trip.Device,
                                     trip.vin};
                         });
}

// QueryTripSummary fills TripRecords as groups; only their VIN, vehicle and driver lead the row,
// and the statistics columns are the trip list's.
int RunSummary(CliContext& context, CliArgs& args) {
    return PrintTripRows(context, args, kSummaryUsage, QueryTripSummary,
                         Headings({msg::kVin, msg::kVehicle, msg::kDriver}),
                         [](const TripRecord& group) -> std::vector<std::string> {
                             return {group.vin, group.Vehicle, group.Driver};
                         });
}

// Reads the trip whose number the argument gives: kExitOk, or the failure's exit status (the reason
// on stderr).
int ReadTrip(CliContext& context, const std::string& idText, TripRecord& trip) {
    // An ID that does not parse is a usage error; any false from QueryTrip is reported as no such
    // trip, with the number as parsed.
    int32_t tripId = 0;
    if (!ParseIntArgument(Msg(msg::kWordTripId), idText, tripId)) return kExitUsage;
    if (QueryTrip(context.program().database(), tripId, trip)) return kExitOk;
    Say("odrik-cli: ", msg::kNoTrip, {std::to_string(tripId)});
    return kExitFailed;
}

// A two-column Field/Value table: thirteen fixed fields, then one row per statistic with its
// column heading as the field name. `sampleCount` comes from the caller, which reads the samples
// before this.
void PrintTripHeader(const TripRecord& trip, size_t sampleCount, bool csv) {
    TableOutput header(Headings({msg::kColumnField, msg::kColumnValue}), csv);
    const std::vector<std::pair<int, std::string>> fields = {
        {msg::kColumnId, IntCell(trip.ID)},
        {msg::kColumnStart, FormatDateTime(trip.TimeF, trip.DateF)},
        {msg::kColumnEnd, FormatDateTime(trip.TimeE, trip.DateE)},
        {msg::kVehicle, trip.Vehicle},
        {msg::kDriver, trip.Driver},
        {msg::kDevice, trip.Device},
        {msg::kColumnBusType, IntCell(trip.BusType)},
        {msg::kVin, trip.vin},
        {msg::kColumnProtocol, IntCell(trip.protocol)},
        {msg::kColumnReadiness, trip.im},
        {msg::kColumnSamplePeriod, RealCell(trip.Circle)},
        {msg::kColumnPids, trip.DataFlowList},
        {msg::kColumnSamples, IntCell(static_cast<int64_t>(sampleCount))},
    };
    // Msg turns each message ID into the field's name for the first column.
    for (const auto& [field, value] : fields) header.AddRow({Msg(field), value});
    const std::vector<std::string> statistics = StatisticsCells(trip);
    const std::vector<std::string> headings = StatisticsHeadings();
    // Indexes headings by the statistics' positions, which holds only while both lists have the
    // same length.
    for (size_t i = 0; i < statistics.size(); ++i) header.AddRow({headings[i], statistics[i]});
    header.Print();
}

// One row per sample: its number, its time, its speed and the value of every logged PID in the
// program's units. A sample that cannot be decoded keeps the cells it has.
void PrintSamples(const TripRecord& trip, const TripSampleList& samples, const PidCatalogue& catalogue, int metric,
                  bool csv) {
    // DataFlowList holds the logged PIDs as hex text, one byte each; when it cannot be read it is
    // reported and emptied, so the table keeps only its three fixed columns.
    std::vector<uint8_t> pids;
    if (!HexTextToBytes(trip.DataFlowList, pids)) {
        Say("odrik-cli: ", msg::kPidListUnreadable, {trip.DataFlowList});
        pids.clear();
    }
    std::vector<std::string> headings = Headings({msg::kColumnSample, msg::kTime, msg::kColumnSpeed});
    for (uint8_t id : pids) {
        // "%.2X" writes the ID as two hex digits (13 gives "0D"); snprintf cuts a heading longer
        // than the buffer, and a PID the catalogue lacks is headed by its hex ID alone.
        char heading[160];
        PidInfo pid;
        if (FindPid(catalogue, id, pid)) {
            std::snprintf(heading, sizeof heading, "%.2X %s (%s)", id, pid.szDesc.c_str(),
                          PidUnitText(pid, metric).c_str());
        } else {
            std::snprintf(heading, sizeof heading, "%.2X", id);
        }
        headings.emplace_back(heading);
    }
    TableOutput table(headings, csv);
    std::vector<uint8_t> payload;
    std::vector<PidInfo> values;
    for (size_t i = 0; i < samples.size(); ++i) {
        // Copied afresh for each sample so offsets do not pile up: sample i is round(i × Circle)
        // seconds after the start, e.g. Circle 0.5 and i 3 give 1.5, which llround makes 2.
        int32_t dateF = trip.DateF;
        int32_t timeF = trip.TimeF;
        // A trip stored without a valid start date shows every sample at its start as stored.
        static_cast<void>(AddSecondsToDateTime(std::llround(static_cast<double>(i) * trip.Circle), dateF, timeF));
        // Samples are numbered from 1 while i counts from 0.
        std::vector<std::string> cells = {IntCell(static_cast<int64_t>(i + 1)), FormatDateTime(timeF, dateF),
                                          IntCell(samples[i].Speed)};
        // Cleared so a sample whose Flow is not hex gets empty cells, not the previous sample's
        // values.
        values.clear();
        // A PID the catalogue lacks ends the row with its "can't find" cell: the row says so itself.
        if (HexTextToBytes(samples[i].Flow, payload)) {
            // DecodeSampleValues' result is not checked; whatever values it filled are shown.
            static_cast<void>(DecodeSampleValues(catalogue, metric, pids, payload, {}, values));
        }
        // Pads with empty cells so every row has 3 + pids.size() cells, as many as there are
        // headings.
        for (size_t k = 0; k < pids.size(); ++k) cells.push_back(k < values.size() ? values[k].szValue : "");
        table.AddRow(std::move(cells));
    }
    table.Print();
}

// The words must be exactly "show" and the ID. The samples are read before any output so the
// header can give their count; a failed read still prints both tables and gives kExitFailed.
int ShowTrip(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    if (!ExpectWords(args, 2, kTripUsage)) return kExitUsage;
    TripRecord trip;
    if (const int status = ReadTrip(context, args.words[1], trip); status != kExitOk) return status;
    TripSampleList samples;
    const bool read = QueryTripSamples(context.program().database(), samples, trip.ID);
    PrintTripHeader(trip, samples.size(), csv);
    // A blank line separates the header table from the samples table.
    std::fputs("\n", stdout);
    PrintSamples(trip, samples, context.program().pids(), context.program().settings().Metric, csv);
    return read ? kExitOk : kExitFailed;
}

// The trip is read first so an unknown ID is reported as such; only a DeleteTrip result of exactly
// 1 counts as success.
int DeleteTripCommand(CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 2, kTripUsage)) return kExitUsage;
    TripRecord trip;
    if (const int status = ReadTrip(context, args.words[1], trip); status != kExitOk) return status;
    return DeleteTrip(context.program().database(), trip.ID) == 1 ? kExitOk : kExitFailed;
}

int RunTrip(CliContext& context, CliArgs& args) {
    // No words at all give an empty action, which falls through to the usage line.
    const std::string action = args.words.empty() ? "" : args.words[0];
    if (action == "show") return ShowTrip(context, args);
    if (action == "delete") return DeleteTripCommand(context, args);
    PrintUsageLine(kTripUsage);
    return kExitUsage;
}

// Registration runs while the static is initialised; && stops at the first RegisterCommand that
// returns false, leaving later commands unregistered. The help texts are padded with spaces to
// line up the descriptions.
const bool registered =
    RegisterCommand({"trips", [] { return HelpEntry("trips [FILTERS] [--csv]    ", msg::kHelpTrips); }, RunTrips}) &&
    RegisterCommand(
        {"summary", [] { return HelpEntry("summary [FILTERS] [--csv]  ", msg::kHelpSummary); }, RunSummary}) &&
    RegisterCommand({"trip", [] { return HelpEntry("trip show|delete ID        ", msg::kHelpTrip); }, RunTrip});

}  // namespace
}  // namespace odrik::cli
