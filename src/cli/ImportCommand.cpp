// import FILE.dat: decodes a trip file (the raw sectors of a download), lists its trips, names the
// vehicle and driver of each and stores them, as the download dialog's import does. Trips stored
// before are recognised and only renamed, so importing a file twice stores nothing twice. Only a
// regular file is read; one that ends inside a trip stores its whole trips and exits 1. Unless the
// user is asked trip by trip, a trip is stored as soon as it is decoded: the file may be of any size.
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TripListing.h"
#include "core/session/DownloadSession.h"

namespace odrik::cli {
namespace {

const std::string kImportUsage = std::string("import FILE.dat ") + kTripRunOptionsUsage;

std::string ImportHelp() { return HelpEntry(kImportUsage + "  ", msg::kHelpImport); }

int RunImport(CliContext& context, CliArgs& args) {
    const TripRunOptions options = TakeTripRunOptions(args);
    if (!ExpectWords(args, 1, ImportHelp())) return kExitUsage;

    ProgramContext& program = context.program();
    if (!ReadyForTrips(program)) return kExitFailed;
    DownloadSession session({program.database(), program.pids(), program.settings(), context.reporter()});
    const int status = ImportTrips(program, session, args.words[0], options);
    // The whole trips of a file cut off are stored all the same; the session said what is missing.
    return session.IncompleteTrips() > 0 || session.RefusedTrips() > 0 ? kExitFailed : status;
}

const bool registered = RegisterCommand({"import", ImportHelp, RunImport});

}  // namespace
}  // namespace odrik::cli
