// odrik-cli device ...: the logger's settings and information, as the setup page has them.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/DeviceSession.h"
#include "cli/TableOutput.h"
#include "core/app/Messages.h"
#include "core/device/CSerialPort.h"
#include "core/device/ClearMemory.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceLink.h"
#include "core/device/FirmwareUpdate.h"
#include "core/device/SerialPortList.h"
#include "core/pid/PidCatalogue.h"
#include "core/session/DeviceEvents.h"
#include "core/session/ProgramContext.h"

namespace odrik::cli {
namespace {

// The trailing newline and spaces are passed to HelpEntry together with the usage text.
std::string Usage() {
    return HelpEntry("device SUBCOMMAND [--port PATH]\n                             ", msg::kHelpDevice);
}

// Returns 2, the same value as kExitUsage, after the problem has been said on stderr.
int UsageError(const std::string& problem) {
    Say("odrik-cli device: ", msg::kSeeHelp, {problem});
    return 2;
}

// "01,0d,0x0C" -> the numbers; false on anything that is no one-byte hex number.
bool ParsePidList(const std::string& text, std::vector<uint8_t>& pids, std::string& bad) {
    // Example: "01,0d,0x0C" adds 0x01, 0x0D and 0x0C. A value already in `pids` is not added
    // again, and that includes the values filled in beforehand. "0x" alone, "100" (over 0xFF) and
    // "1g" each stop the loop with that word in `bad`. Values added before the bad word stay in
    // `pids`.
    for (const auto& word : SplitCommaList(text)) {
        std::string_view digits = word;
        if (digits.starts_with("0x") || digits.starts_with("0X")) digits.remove_prefix(2);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > 0xFF) {
            bad = word;
            return false;
        }
        if (std::find(pids.begin(), pids.end(), value) == pids.end()) pids.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

// What a subcommand does once the logger is connected and in user mode; the exit status.
using Action = std::function<int(DeviceLink&, Reporter&)>;

// The total shown is the used sectors plus the free sectors. The first exchange that fails ends
// the command with 1, and the lines already printed stay.
int ShowInfo(DeviceLink& link, Reporter& reporter) {
    // In the order of the Device Info dialog, which stops at the first failure.
    const auto memory = GetMemoryInfo(link, reporter);
    if (!memory) return 1;
    PrintField(msg::kFieldUsed, std::to_string(memory->usedSectors));
    PrintField(msg::kFieldFree, std::to_string(memory->freeSectors));
    PrintField(msg::kFieldTotal, std::to_string(memory->usedSectors + memory->freeSectors));
    const auto serialNumber = GetSerialNumber(link, reporter);
    if (!serialNumber) return 1;
    PrintField(msg::kFieldSerial, *serialNumber);
    const auto hardware = GetHardwareVersion(link, reporter);
    if (!hardware) return 1;
    PrintField(msg::kFieldHardware, FormatVersion(*hardware));
    const auto software = GetSoftwareVersion(link, reporter);
    if (!software) return 1;
    PrintField(msg::kFieldSoftware, FormatVersion(*software));
    return 0;
}

int ShowClock(DeviceLink& link, Reporter& reporter) {
    const auto clock = GetClock(link, reporter);
    if (!clock) return 1;
    std::printf("%s\n", FormatDeviceClock(*clock).c_str());
    return 0;
}

// Takes the computer's local time. When ClockFromLocalTime gives nothing, the year does not fit
// the logger's clock and nothing is sent.
int SetClockToComputer(DeviceLink& link, Reporter& reporter, CTripDatabase& db) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const auto clock = ClockFromLocalTime(local);
    if (!clock) {
        Say("odrik-cli device: ", msg::kYearOutOfRange);
        return 1;
    }
    return SetClockAndRecord(link, reporter, db, *clock) ? 0 : 1;
}

// Both parts may be printed: the "all" line, then each PID as two lowercase hex digits.
int ShowLoggedPids(DeviceLink& link, Reporter& reporter) {
    const auto logged = GetLoggedPids(link, reporter);
    if (!logged) return 1;
    if (logged->all) std::printf("%s\n", Msg(msg::kFieldAll).c_str());
    for (uint8_t pid : logged->pids) std::printf("%02x\n", pid);
    return 0;
}

Action SendLoggedPids(const LoggedPids& pids) {
    // `pids` is captured by value so the action can run after ParseAction's local list has gone.
    return [pids](DeviceLink& link, Reporter& reporter) { return SetLoggedPids(link, reporter, pids) ? 0 : 1; };
}

int Clear(DeviceLink& link, Reporter& reporter, CTripDatabase& db) {
    // The Clear Memory dialog's warning (the vehicle's deletion question), which the user answers
    // with Clear or Cancel.
    constexpr int kClearMemoryWarning = 221;
    // Nothing is sent to the logger until the user confirms. A refusal exits 1.
    if (!reporter.Confirm(Msg(kClearMemoryWarning))) return 1;
    Say("", msg::kClearingMemory);
    // Only the kCleared outcome counts as success.
    return ClearMemoryAndRecord(link, reporter, db) == ClearMemoryOutcome::kCleared ? 0 : 1;
}

int Reset(DeviceLink& link, Reporter& reporter) {
    // The && means FactoryReset runs only after the confirmation is given.
    return ConfirmFactoryReset(reporter) && FactoryReset(link, reporter) ? 0 : 1;
}

// Reads the subcommand's own arguments; nothing, with `problem` said, when they are wrong.
// The actions that change the device record them in the activity log of `db`.
std::optional<Action> ParseAction(const std::string& name, CliArgs& args, std::string& problem, CTripDatabase& db) {
    // Turns an action that needs the database into an Action. `db` is captured by reference, so
    // the database must outlive the action; here it is the program's database.
    const auto recorded = [&db](int (*act)(DeviceLink&, Reporter&, CTripDatabase&)) {
        return Action([&db, act](DeviceLink& link, Reporter& reporter) { return act(link, reporter, db); });
    };
    std::optional<Action> action;
    if (name == "info") action = ShowInfo;
    if (name == "clear") action = recorded(Clear);
    if (name == "reset") action = Reset;
    // Without --set, the clock is only read.
    if (name == "clock") action = args.TakeFlag("--set") ? recorded(SetClockToComputer) : Action(ShowClock);
    if (name == "pids") {
        std::string list;
        const bool setList = args.TakeOption("--set", list);
        const bool setAll = args.TakeFlag("--all");
        // The list starts with the PIDs that are always logged. Sending a list therefore always
        // includes them, and the 100 limit counts them too.
        std::vector<uint8_t> pids(std::begin(kAlwaysLoggedPids), std::end(kAlwaysLoggedPids));
        std::string bad;
        // --set and --all rule each other out. With neither, the logged PIDs are read and nothing
        // is set.
        if (setList && setAll) {
            problem = Msg(msg::kSetOrAll);
        } else if (setAll) {
            action = SendLoggedPids({true, {}});
        } else if (!setList) {
            action = ShowLoggedPids;
        } else if (!ParsePidList(list, pids, bad)) {
            problem = MsgWith(msg::kNotAPid, {bad});
        } else if (pids.size() > kMaxLoggedPids) {
            problem = Msg(msg::kAtMost100Pids);
        } else {
            action = SendLoggedPids({false, pids});
        }
    }
    using FlagExchange = bool (*)(DeviceLink&, Reporter&, bool);
    const std::pair<const char*, FlagExchange> flags[] = {
        {"led", SetLed}, {"alarm", SetAlarm}, {"cel", SetResetCheckEngineLight}};
    for (const auto& flag : flags) {
        if (name != flag.first) continue;
        // RunDevice has already removed the subcommand name, so the first word left must be "on"
        // or "off".
        const std::string state = args.words.empty() ? "" : args.words.front();
        if (state != "on" && state != "off") {
            problem = MsgWith(msg::kTakesOnOrOff, {name});
            return std::nullopt;
        }
        // The state word is removed so the leftover-word check below does not see it.
        args.words.erase(args.words.begin());
        action = [exchange = flag.second, on = state == "on"](DeviceLink& link, Reporter& reporter) {
            return exchange(link, reporter, on) ? 0 : 1;
        };
    }
    // A problem already found by the pids branch is kept rather than replaced by "unknown
    // subcommand".
    if (!action && problem.empty()) problem = MsgWith(msg::kUnknownSubcommand, {name});
    // Any word left over makes a valid subcommand a usage error.
    if (action && !args.words.empty()) {
        problem = MsgWith(msg::kUnexpected, {args.words.front()});
        return std::nullopt;
    }
    return action;
}

// For "find": reports where the logger answered and in which mode. The preconditions for actions
// are not checked here, so a logger in its boot loader is still reported.
int FindOnly(DeviceSession& session) {
    if (!session.link().isConnected()) {
        Say("odrik-cli device: ", msg::kNoLoggerAnswered);
        if (const auto failure = session.link().openFailure())
            std::fprintf(stderr, "%s\n", PortFailureMessage(*failure).c_str());
        return 1;
    }
    PrintField(msg::kFieldPort, session.port().PortName());
    PrintField(msg::kFieldMode, Msg(session.link().inBootMode() ? msg::kFieldBootLoader : msg::kFieldApplication));
    return 0;
}

// The serial way, with the boot loader's versions first and the blocks counted on stderr. The
// logger must be in its boot loader: plugged in afresh, before any other device command.
int Update(CliContext& context, DeviceSession& session, const std::string& imagePath) {
    Reporter& reporter = context.reporter();
    if (!CheckUpdatePreconditions(session.link(), reporter)) return 1;
    // Boot loader versions are printed only when they can be read; if they cannot, the update
    // still goes ahead.
    if (const auto versions = GetBootVersions(session.link())) {
        PrintField(msg::kFieldBootLoader, FormatVersion(versions->software));
        PrintField(msg::kFieldHardware, FormatVersion(versions->hardware));
    }
    FirmwareUpdateSink sink;
    // Each block rewrites the same stderr line with \r, on a terminal or not. The last block ends
    // the line.
    sink.progress = [](uint32_t position, uint32_t maximum) {
        std::fprintf(stderr, "\r%s",
                     MsgWith(msg::kBlockOf, {std::to_string(position), std::to_string(maximum)}).c_str());
        if (position == maximum) std::fprintf(stderr, "\n");
    };
    const FirmwareUpdateResult done =
        UpdateFirmwareAndRecord(session.link(), reporter, context.program().database(), imagePath, sink);
    // Success needs both a result and a confirmed update.
    return done.result && done.confirmed ? 0 : 1;
}

// All arguments are checked before any port is opened, so a usage error never touches the logger.
int RunDevice(CliContext& context, CliArgs& args) {
    std::string portPath;
    // --port is taken out first, so it may come before or after the subcommand.
    args.TakeOption("--port", portPath);
    if (args.words.empty()) {
        PrintUsageLine(Usage());
        return 2;
    }
    const std::string name = args.words.front();
    args.words.erase(args.words.begin());
    std::optional<Action> action;
    std::string imagePath;
    if (name == "update") {
        // update takes exactly one word, the image path.
        if (args.words.size() != 1) return UsageError(Msg(msg::kUpdateTakesImage));
        imagePath = args.words.front();
    } else if (name != "find") {
        std::string problem;
        action = ParseAction(name, args, problem, context.program().database());
        if (!action) return UsageError(problem);
    } else if (!args.words.empty()) {
        return UsageError(MsgWith(msg::kUnexpected, {args.words.front()}));
    }

    DeviceSession session(context.home(), context.TracePath());
    // Only a busy port ends the command here. Otherwise the command goes on, and FindOnly or the
    // preconditions report a logger that is missing.
    if (session.Connect(portPath) == DeviceSession::Connection::Busy) return 1;
    if (!imagePath.empty()) return Update(context, session, imagePath);
    if (!action) return FindOnly(session);
    // The preconditions are checked for the subcommands of ParseAction, but not for find or
    // update.
    if (!CheckDevicePreconditions(session.link(), context.reporter())) return 1;
    return (*action)(session.link(), context.reporter());
}

const bool registered = RegisterCommand({"device", Usage, RunDevice});

}  // namespace
}  // namespace odrik::cli
