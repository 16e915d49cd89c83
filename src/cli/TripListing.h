#pragma once
#include <string>

#include "cli/CliCommand.h"
#include "core/session/DownloadSession.h"

namespace odrik::cli {

// What import and download share: the trips of a run are named, listed as the download dialog lists
// them, and stored.

// --vehicle NAME, --driver NAME (every trip gets them; without either the user is asked trip by trip
// on a terminal), --dry-run (nothing stored or created), --csv (the list as CSV).
struct TripRunOptions {
    std::string vehicle;
    std::string driver;
    bool hasVehicle = false;
    bool hasDriver = false;
    bool dryRun = false;
    bool csv = false;
};
extern const char* const kTripRunOptionsUsage;

// Takes the options above out of `args`.
TripRunOptions TakeTripRunOptions(CliArgs& args);

// True when trips can be decoded and stored: the trip database is open and the PID catalogue has
// entries (said on stderr otherwise).
bool ReadyForTrips(ProgramContext& program);

// Waits for the session's run to end, names its trips, lists them and, unless a dry run, stores them
// ("Saved N new trips; M were stored before."). The exit status: failed when the run found no trip
// (reported) or a trip could not be stored.
int NameListAndStore(ProgramContext& program, DownloadSession& session, const TripRunOptions& options);

// Imports the trip file at `path` as NameListAndStore stores a run. When nobody is asked for names
// (they are given, or the input is no terminal), each trip is named and stored as soon as it is
// decoded, so a file of any size is imported in the memory of one trip; the list is printed after
// the stores.
int ImportTrips(ProgramContext& program, DownloadSession& session, const std::string& path,
                const TripRunOptions& options);

}  // namespace odrik::cli
