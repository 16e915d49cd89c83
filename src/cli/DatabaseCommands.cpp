// database copy|info: moving a PC's trips to a fleet's server, and what a trip database holds.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/app/Messages.h"
#include "core/database/CTripDatabase.h"
#include "core/database/DatabaseChoice.h"
#include "core/database/DatabaseCopy.h"
#include "core/database/Schema.h"

namespace odrik::cli {
namespace {

// The help entry for the database command. A usage error passes it to PrintUsageLine or
// ExpectWords, so the whole entry is shown, not just the syntax.
std::string Usage() {
    return HelpEntry("database copy --to CONNINFO-or-PATH [--from PATH] | database info\n                             ",
                     msg::kHelpDatabase);
}

// Only OnInterrupt writes this, and CopyTripDatabase reads it. Nothing resets it, so once one
// Ctrl+C arrives it stays true for the rest of the process.
std::atomic<bool> interrupted{false};

void OnInterrupt(int /*signal*/) { interrupted = true; }

// Ctrl+C ends the copy after the trip being copied; a second one ends the program at once.
class InterruptCatcher {
public:
    // SA_RESETHAND puts back the default action after the first SIGINT is delivered. A second
    // Ctrl+C therefore ends the process at once. The handler that was installed before is saved in
    // previous_.
    InterruptCatcher() {
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, &previous_);
    }
    // Puts back the SIGINT handling that was in place before, so Ctrl+C after the copy behaves as
    // it did before the copy.
    ~InterruptCatcher() { sigaction(SIGINT, &previous_, nullptr); }
    // Copying is deleted because each copy's destructor would restore previous_ again.
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    struct sigaction previous_ {};
};

// The order matters. Arguments are checked first, then the source file, then the destination, then
// the same-file check, and only after that are both databases opened. words[0] is still "copy",
// which is why ExpectWords wants exactly one word.
int RunCopy(CliContext& context, CliArgs& args) {
    std::string to, fromPath;
    if (!args.TakeOption("--to", to) || to.empty()) {
        PrintUsageLine(Usage());
        return kExitUsage;
    }
    args.TakeOption("--from", fromPath);
    if (!ExpectWords(args, 1, Usage())) return kExitUsage;
    // Without --from, the copy reads the trip database in the home folder.
    if (fromPath.empty()) fromPath = context.home().TripDatabasePath();
    if (!std::filesystem::is_regular_file(fromPath)) {
        Say("odrik-cli: ", msg::kNoTripDatabase, {fromPath});
        return kExitFailed;
    }
    std::string error;
    // Only the --to text is given; an empty result comes with the reason in `error`.
    const auto destination = ChooseDatabase("", "", to, "", error);
    if (!destination) {
        context.reporter().ShowMessage(error);
        return kExitFailed;
    }
    std::error_code ignored;
    // The error_code overload does not throw. If the destination file does not exist yet, the call
    // returns false and the copy goes ahead into a new file.
    if (destination->engine == SqlEngineKind::SQLite &&
        std::filesystem::equivalent(fromPath, destination->connection, ignored)) {
        context.reporter().ShowMessage(Msg(2611));
        return kExitFailed;
    }
    CTripDatabase source(context.reporter());
    CTripDatabase target(context.reporter());
    if (!source.OpenTripDatabase(fromPath) || !target.OpenTripDatabase(*destination)) return kExitFailed;

    // Progress rewrites one line with \r, so it is drawn only when stderr is a terminal.
    const bool showProgress = isatty(STDERR_FILENO) != 0;
    const InterruptCatcher catcher;
    int lastShown = -1;
    const CopyResult result = CopyTripDatabase(
        source, target,
        [&](int done, int total) {
            // At most a hundred updates, on one line that each rewrites.
            const int percent = total ? done * 100 / total : 100;
            // Example: with total 250 and done 5, percent is 2. Every later callback that still
            // gives 2 prints nothing. A total of 0 counts as 100.
            if (!showProgress || percent == lastShown) return;
            lastShown = percent;
            std::fprintf(stderr, "\r%s", MsgWith(2606, {std::to_string(done), std::to_string(total)}).c_str());
            std::fflush(stderr);
        },
        interrupted);
    // Ends the progress line so the summary starts on a new line.
    if (showProgress && lastShown >= 0) std::fputc('\n', stderr);
    if (!result.ok) return kExitFailed;  // reported
    std::printf("%s\n",
                MsgWith(2607, {std::to_string(result.copiedTrips), std::to_string(result.skippedTrips)}).c_str());
    std::printf("%s\n", MsgWith(2608, {std::to_string(result.vehicles), std::to_string(result.drivers),
                                       std::to_string(result.devices), std::to_string(result.busTypes),
                                       std::to_string(result.fuelEntries), std::to_string(result.activities)})
                            .c_str());
    std::printf("%s\n", MsgWith(msg::kUpkeepAdded,
                                {std::to_string(result.odometerReadings), std::to_string(result.maintenanceItems),
                                 std::to_string(result.maintenanceDone)})
                            .c_str());
    // The counts above are printed even for a cancelled copy. The message gets the number of trips
    // handled, copied plus skipped, and the exit status is 1.
    if (result.cancelled) {
        std::printf("%s\n", MsgWith(2609, {std::to_string(result.copiedTrips + result.skippedTrips)}).c_str());
        return kExitFailed;
    }
    // A copy that ran to the end still fails when some trips did not match.
    if (result.mismatchedTrips > 0) {
        std::printf("%s\n", MsgWith(2610, {std::to_string(result.mismatchedTrips)}).c_str());
        return kExitFailed;
    }
    return kExitOk;
}

// Reads the database that the program opened at start-up; this command opens nothing itself.
int RunInfo(CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 1, Usage())) return kExitUsage;
    CTripDatabase& db = context.program().database();
    if (!db.IsOpen(DbConnection::Trip)) return kExitFailed;  // reported at start-up
    // Any engine other than PostgreSQL is shown as an SQLite file.
    const bool server = db.TripEngine() == SqlEngineKind::PostgreSQL;
    PrintField(msg::kFieldEngine, server ? "PostgreSQL" : "SQLite");
    PrintField(server ? msg::kFieldServer : msg::kFieldFile, db.TripLocation());
    PrintField(msg::kFieldVersion, db.TripEngineVersion());
    bool ok = true;
    if (server) {
        int version = 0;
        // Only the server reports a schema version. If the query yields no row, 0 is printed.
        ok = db.Query(DbConnection::Trip, SchemaVersionQuery(), {},
                      [&](const RowReader& row) { version = row.Int("Version"); });
        PrintField(msg::kFieldSchemaVersion, std::to_string(version));
    }
    std::vector<const char*> tables = {"TripLog", "TripFlow", "FreezeFrame", "DtcFrame",  "Vehicle",
                                       "Driver",  "Device",   "BusType",     "FuelEntry", "ActivityLog"};
    // A trip database of an earlier version, opened for reading only, may lack the upkeep's tables.
    if (db.HasUpkeepTables()) tables.insert(tables.end(), {"Odometer", "MaintenanceItem", "MaintenanceDone"});
    for (const char* table : tables) {
        int64_t rows = 0;
        // The Query call comes before `&& ok`, so short-circuiting never skips a table after an
        // earlier failure. Every table is counted, and a failed count prints 0.
        ok = db.Query(DbConnection::Trip, std::string("SELECT count(*) AS n FROM ") + table, {},
                      [&](const RowReader& row) { rows = row.Int64("n"); }) &&
             ok;
        std::printf("%s\t%lld\n", MsgWith(msg::kFieldRows, {table}).c_str(), static_cast<long long>(rows));
    }
    return ok ? kExitOk : kExitFailed;
}

int RunDatabase(CliContext& context, CliArgs& args) {
    // The action stays in words[0], and RunCopy and RunInfo count it among their words.
    const std::string action = args.words.empty() ? "" : args.words[0];
    if (action == "copy") return RunCopy(context, args);
    if (action == "info") return RunInfo(context, args);
    PrintUsageLine(Usage());
    return kExitUsage;
}

const bool registered = RegisterCommand({"database", Usage, RunDatabase});

}  // namespace
}  // namespace odrik::cli
