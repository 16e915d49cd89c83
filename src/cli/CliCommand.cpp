/*
 * Holds the parts every command shares: taking options out of the argument words, a context that
 * builds the program's data only when a command asks for it, help entries, message lines on
 * stderr, and the command registry. Each command file adds itself through RegisterCommand while
 * statics are initialised, and Commands() sorts the registry by name whenever it is read.
 */
#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>

#include "cli/CliTextIds.h"
#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/device/TracingLink.h"

namespace odrik::cli {

// The first word that matches either form wins. A "--name" that is the last word has no value to
// take; it is left in words and the call returns false.
bool CliArgs::TakeOption(const std::string& name, std::string& value) {
    for (auto it = words.begin(); it != words.end(); ++it) {
        if (*it == name && it + 1 != words.end()) {
            value = *(it + 1);
            words.erase(it, it + 2);
            return true;
        }
        if (it->rfind(name + "=", 0) == 0) {
            value = it->substr(name.size() + 1);
            words.erase(it);
            return true;
        }
    }
    return false;
}

bool CliArgs::TakeFlag(const std::string& name) {
    const auto it = std::find(words.begin(), words.end(), name);
    if (it == words.end()) return false;
    words.erase(it);
    return true;
}

CliContext::CliContext(HomeFolder home, bool assumeYes, std::string tracePath, std::string databaseOption)
    : home_(std::move(home)),
      reporter_(assumeYes),
      tracePath_(std::move(tracePath)),
      databaseOption_(std::move(databaseOption)) {}

std::string CliContext::TracePath() {
    if (!tracePath_.empty()) return tracePath_;
    // Read on its own: a device command needs no database.
    const bool debug = IniFile(home_.ConfigPath()).ReadInt("SysConfig", "Debug", 0) != 0;
    return debug ? NewTracePath(home_.TmpDir()) : std::string();
}

// The ProgramContext is built and started on the first call only; later calls return the same
// object, and a command that never calls this never starts it.
ProgramContext& CliContext::program() {
    if (!program_) {
        program_ = std::make_unique<ProgramContext>(home_, reporter_, databaseOption_);
        program_->Start();
    }
    return *program_;
}

std::string HelpEntry(const std::string& syntax, int descriptionId) {
    // The column of the descriptions in the list of commands, after its two leading spaces.
    static const std::string kNextLine = "\n" + std::string(29, ' ');
    std::string entry = syntax;
    for (const char c : Msg(descriptionId)) {
        if (c == '\n') {
            entry += kNextLine;
        } else {
            entry += c;
        }
    }
    return entry;
}

void Say(const char* prefix, int id, std::initializer_list<std::string> values) {
    std::fprintf(stderr, "%s%s\n", prefix, MsgWith(id, values).c_str());
}

static std::vector<CliCommand>& Registry() {
    static std::vector<CliCommand> commands;
    return commands;
}

// It always returns true, so a call can initialise a file-level constant while statics are set up.
bool RegisterCommand(CliCommand command) {
    Registry().push_back(std::move(command));
    return true;
}

const std::vector<CliCommand>& Commands() {
    auto& commands = Registry();
    // The sort runs in place on every call, so the order is by name whatever order the files
    // registered in.
    std::sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return commands;
}

}  // namespace odrik::cli
