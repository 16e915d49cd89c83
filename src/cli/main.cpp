// odrik-cli: the program's core without a window, for scripts, fleets and tests.
#include <cstdio>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "core/app/HomeFolder.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/app/ReportTemplateUpgrade.h"
#include "core/app/Reporter.h"

using namespace odrik;
using namespace odrik::cli;

namespace {

// On standard output when asked for; on standard error when a command is missing or unknown, so a
// script that reads the output never takes the usage for a result.
void PrintUsage(std::FILE* to) {
    const std::string usage =
        MsgWith(msg::kUsage, {"[--home DIR] [--database CONNINFO-or-PATH] [--yes] [--trace FILE] COMMAND [ARGS...]"});
    std::fprintf(to, "%s\n       odrik-cli --version\n\n%s\n", usage.c_str(), Msg(msg::kCommands).c_str());
    for (const auto& command : Commands()) std::fprintf(to, "  %s\n", command.help().c_str());
}

// The language of the home folder, as the window takes it. False when its catalogue cannot be
// loaded (said on stderr).
bool LoadLanguage(const HomeFolder& home, Reporter& reporter) {
    return LoadLanguageResources(home, GetLanguageId(home.ConfigPath()), reporter);
}

}  // namespace

int main(int argc, char** argv) {
    CliArgs args;
    for (int i = 1; i < argc; ++i) args.words.emplace_back(argv[i]);
    std::string homeOption;
    args.TakeOption("--home", homeOption);
    std::string databaseOption;  // the trip database of this run, over Odrik.ini's
    args.TakeOption("--database", databaseOption);
    const bool assumeYes = args.TakeFlag("--yes");
    std::string tracePath;  // every frame on the wire, for support
    args.TakeOption("--trace", tracePath);
    if (!args.words.empty() && args.words[0] == "--version") {
        std::printf("odrik-cli %s\n", ODRIK_VERSION);
        return 0;
    }
    // Without a home folder there is no language either: the help is then in English, and only a
    // command fails for it.
    std::string error;
    const auto home = ResolveHomeFolder(homeOption, error);
    StderrReporter reporter(assumeYes);
    if (home && !LoadLanguage(*home, reporter)) return 1;
    if (home) UpgradeReportTemplates(*home, reporter);
    if (args.words.empty() || args.words[0] == "--help" || args.words[0] == "help") {
        PrintUsage(args.words.empty() ? stderr : stdout);
        return args.words.empty() ? 2 : 0;
    }
    const std::string name = args.words.front();
    args.words.erase(args.words.begin());
    for (const auto& command : Commands()) {
        if (command.name != name) continue;
        if (!home) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        CliContext context(*home, assumeYes, tracePath, databaseOption);
        const int status = command.run(context, args);
        // Every usage error ends with the command's usage, whichever check found it.
        if (status == kExitUsage && !UsageLineSaid()) PrintUsageLine(command.help());
        return status;
    }
    Say("odrik-cli: ", msg::kUnknownCommand, {name});
    PrintUsage(stderr);
    return 2;
}
