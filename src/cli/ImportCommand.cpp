// import FILE.dat: decodes a trip file (the raw sectors of a download), lists its trips, names the
// vehicle and driver of each and stores them, as the download dialog's import does. Trips stored
// before are recognised and only renamed, so importing a file twice stores nothing twice. Only a
// regular file is read; one that ends inside a trip stores its whole trips and exits 1.
#include <string>

#include "cli/CliCommand.h"
#include "cli/CommandOptions.h"
#include "cli/TripListing.h"
#include "core/session/DownloadSession.h"

namespace odrik::cli {
namespace {

const std::string kImportUsage =
    std::string("import FILE.dat ") + kTripRunOptionsUsage + "  decode a trip file, store its trips";

int RunImport(CliContext& context, CliArgs& args) {
    const TripRunOptions options = TakeTripRunOptions(args);
    if (!ExpectWords(args, 1, kImportUsage)) return kExitUsage;

    ProgramContext& program = context.program();
    if (!ReadyForTrips(program)) return kExitFailed;
    DownloadSession session({program.database(), program.pids(), program.settings(), context.reporter()});
    if (!session.ImportFile(args.words[0])) return kExitFailed;
    const int status = NameListAndStore(program, session, options);
    // The whole trips of a file cut off are stored all the same; the session said what is missing.
    return session.IncompleteTrips() > 0 || session.RefusedTrips() > 0 ? kExitFailed : status;
}

const bool registered = RegisterCommand({"import", kImportUsage, RunImport});

}  // namespace
}  // namespace odrik::cli
