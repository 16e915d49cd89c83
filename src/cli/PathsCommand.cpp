#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CommandOptions.h"
#include "core/app/AppSettings.h"
#include "core/app/LanguageId.h"

namespace odrik::cli {
namespace {

const char* const kPathsUsage = "paths                      the home folder and the files kept there";

int RunPaths(CliContext& context, CliArgs& args) {
    if (!ExpectWords(args, 0, "paths")) return kExitUsage;
    const HomeFolder& home = context.home();
    const AppSettings settings = ReadSettings(home.ConfigPath(), GetLanguageId(home.ConfigPath()));
    std::printf("home\t%s\n", home.dir.c_str());
    std::printf("config\t%s\n", home.ConfigPath().c_str());
    std::printf("trips\t%s\n", home.TripDatabasePath().c_str());
    std::printf("catalogue\t%s\n", home.CataloguePath(settings.catalogueFile).c_str());
    return 0;
}

const bool registered = RegisterCommand({"paths", kPathsUsage, RunPaths});

}  // namespace
}  // namespace odrik::cli
