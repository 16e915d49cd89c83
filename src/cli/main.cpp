// odrik-cli: the program's core without a window, for scripts, fleets and tests.
#include <cstdio>
#include <string>

#include "cli/CliCommand.h"
#include "cli/CommandOptions.h"
#include "core/app/HomeFolder.h"

using namespace odrik;
using namespace odrik::cli;

namespace {

// On standard output when asked for; on standard error when a command is missing or unknown, so a
// script that reads the output never takes the usage for a result.
void PrintUsage(std::FILE* to) {
    std::fprintf(to, "usage: odrik-cli [--home DIR] [--yes] [--trace FILE] COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& command : Commands()) std::fprintf(to, "  %s\n", command.usage.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CliArgs args;
    for (int i = 1; i < argc; ++i) args.words.emplace_back(argv[i]);
    std::string homeOption;
    args.TakeOption("--home", homeOption);
    const bool assumeYes = args.TakeFlag("--yes");
    std::string tracePath;  // every frame on the wire, for support
    args.TakeOption("--trace", tracePath);
    if (args.words.empty() || args.words[0] == "--help" || args.words[0] == "help") {
        PrintUsage(args.words.empty() ? stderr : stdout);
        return args.words.empty() ? 2 : 0;
    }
    const std::string name = args.words.front();
    args.words.erase(args.words.begin());
    for (const auto& command : Commands()) {
        if (command.name != name) continue;
        std::string error;
        auto home = ResolveHomeFolder(homeOption, error);
        if (!home) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        CliContext context(*home, assumeYes, tracePath);
        const int status = command.run(context, args);
        // Every usage error ends with the command's usage, whichever check found it.
        if (status == kExitUsage && !UsageLineSaid()) PrintUsageLine(command.usage);
        return status;
    }
    std::fprintf(stderr, "odrik-cli: unknown command '%s'\n", name.c_str());
    PrintUsage(stderr);
    return 2;
}
