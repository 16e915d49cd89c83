/*
 * paths prints where the program keeps its home folder, configuration file, trip database and PID
 * catalogue, one field per line. The settings are read only to find the catalogue's file name.
 */
#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/app/AppSettings.h"
#include "core/app/LanguageId.h"

namespace odrik::cli {
namespace {

int RunPaths(CliContext& context, CliArgs& args) {
    // The command takes no words at all.
    if (!ExpectWords(args, 0, "paths")) return kExitUsage;
    const HomeFolder& home = context.home();
    // The configuration file is read twice: once for the language and once for the settings that
    // name the catalogue file.
    const AppSettings settings = ReadSettings(home.ConfigPath(), GetLanguageId(home.ConfigPath()));
    PrintField(msg::kFieldHome, home.dir);
    PrintField(msg::kFieldConfig, home.ConfigPath());
    PrintField(msg::kFieldTrips, home.TripDatabasePath());
    PrintField(msg::kFieldCatalogue, home.CataloguePath(settings.catalogueFile));
    return 0;
}

const bool registered =
    RegisterCommand({"paths", [] { return HelpEntry("paths                      ", msg::kHelpPaths); }, RunPaths});

}  // namespace
}  // namespace odrik::cli
