#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/app/Reporter.h"
#include "core/session/ProgramContext.h"

namespace odrik::cli {

// The arguments after the command's name, with the options every command shares already taken out.
struct CliArgs {
    std::vector<std::string> words;  // positional arguments, in order

    // "--name value" or "--name=value"; the option and its value are taken out of `words`.
    bool TakeOption(const std::string& name, std::string& value);
    // "--name" alone.
    bool TakeFlag(const std::string& name);
};

// What a command runs against: the resolved home folder and the program's data, started on first use.
class CliContext {
public:
    CliContext(HomeFolder home, bool assumeYes, std::string tracePath = {}, std::string databaseOption = {});
    const HomeFolder& home() const { return home_; }
    Reporter& reporter() { return reporter_; }
    // The settings and both databases, opened on first use.
    const std::string& databaseOption() const { return databaseOption_; }
    ProgramContext& program();
    // Where device commands trace the wire: --trace FILE, or a new file in the home folder's tmp/
    // when Debug is not 0 in Odrik.ini; empty for no trace.
    std::string TracePath();

private:
    HomeFolder home_;
    StderrReporter reporter_;
    std::string tracePath_;
    std::string databaseOption_;
    std::unique_ptr<ProgramContext> program_;
};

struct CliCommand {
    std::string name;                               // the first word, e.g. "paths" or "device"
    std::function<std::string()> help;              // its entry in the help text, in the program's language
    std::function<int(CliContext&, CliArgs&)> run;  // the exit status
};

// A help entry: `syntax` as typed (option names stay as they are, with the spaces up to the
// description), then the description, message `descriptionId`, whose further lines start in the
// description's column. Built when shown, after the language is loaded.
std::string HelpEntry(const std::string& syntax, int descriptionId);

// A line on stderr: `prefix` (the program's name as typed, e.g. "odrik-cli: ", or empty), then message
// `id` with its fields filled by `values`.
void Say(const char* prefix, int id, std::initializer_list<std::string> values = {});

// Commands register themselves from their own files: `static const bool registered = RegisterCommand({...});`
bool RegisterCommand(CliCommand command);
const std::vector<CliCommand>& Commands();

}  // namespace odrik::cli
