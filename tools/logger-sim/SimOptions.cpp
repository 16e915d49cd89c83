/*
 * Turns the command line into SimOptions. An optional leading write-trips with its file name
 * selects that action; the remaining arguments are matched against bare flags, --help and
 * --version, and a table mapping each valued option to a Taker, a callback that parses the
 * following argument straight into a field of options or options.faults. Fault options in
 * "A:B[:TIMES]" forms are split by Fields, with ParseTimes taking the optional repeat count, and
 * append to lists in the FaultPlan, so repeating such an option adds faults. Parsing stops at the
 * first error and leaves options partly filled.
 */
#include "SimOptions.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>

#include "LoggerState.h"
#include "SimPids.h"

namespace odrik::sim {

const char* const kSimUsage =
    "usage: odrik-logger-sim --link PATH --state DIR [options]\n"
    "       odrik-logger-sim --version\n"
    "       odrik-logger-sim write-trips FILE.dat [--trips N | --days N] [--last-start TIME] [--seed S]\n"
    "                        [--pids LIST]\n"
    "Options: --boot --pace --trips N --days N --last-start YYYY-MM-DDTHH:MM --seed S --pids LIST\n"
    "         --serial TEXT --capacity N\n"
    "         --flash-image FILE --bad-page SECTOR:PAGE[:TIMES] --refuse CMD[:TIMES]\n"
    "         --status-value V[:TIMES] --status-from SECTOR --boot-refuse CMD[:TIMES]\n"
    "         --clear-delay MS --clear-never --silence-after N\n"
    "         --disconnect-after N --firmware-nak BLOCK[:TIMES]\n"
    "         --firmware-silent BLOCK[:TIMES] --firmware-answer BLOCK:BYTE[:TIMES]\n"
    "See tools/logger-sim/README.md.\n";

namespace {

// Only digits of the base are accepted and the whole text must be used: "12a" fails, as does a
// value too big for uint64_t, which from_chars reports. A 0x prefix is skipped only in base 16,
// where "0x7f" gives 127.
bool ParseUnsigned(const std::string& text, uint64_t high, uint64_t& value, int base = 10) {
    std::string_view digits = text;
    if (base == 16 && (digits.starts_with("0x") || digits.starts_with("0X"))) {
        digits.remove_prefix(2);
    }
    const char* end = digits.data() + digits.size();
    const auto [stop, problem] = std::from_chars(digits.data(), end, value, base);
    return !digits.empty() && problem == std::errc() && stop == end && value <= high;
}

// "A:B[:C]" split at the colons.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream stream(text);
    std::string field;
    // getline leaves out a trailing empty field, so "5:" gives one field while "5::2" gives three,
    // the empty middle one then failing ParseUnsigned.
    while (std::getline(stream, field, ':')) {
        fields.push_back(field);
    }
    return fields;
}

// An optional ":TIMES" field at `index`; absent means `absent`.
bool ParseTimes(const std::vector<std::string>& fields, size_t index, int absent, int& times) {
    uint64_t value = 0;
    if (fields.size() <= index) {
        times = absent;
        return true;
    }
    // Any field after the count is an error; the count may be anything from 0 to a million.
    if (fields.size() > index + 1 || !ParseUnsigned(fields[index], 1000000, value)) {
        return false;
    }
    times = static_cast<int>(value);
    return true;
}

using Taker = std::function<bool(const std::string&)>;

// Takes a decimal number from `low` to `high` into `target` (a number or an optional number).
template <typename Target>
Taker Number(Target& target, uint64_t low, uint64_t high) {
    // The lambda keeps a reference to target, so the target must outlive the Taker; here both live
    // through one ParseSimOptions call.
    return [&target, low, high](const std::string& text) {
        uint64_t value = 0;
        // The upper bound is checked inside ParseUnsigned and the lower one here: --days 0 fails
        // because days start at 1.
        if (!ParseUnsigned(text, high, value) || value < low) {
            return false;
        }
        // The cast also fills a std::optional target, since an optional can be built from its
        // value type.
        target = static_cast<Target>(value);
        return true;
    };
}

// "CMD[:TIMES]" (the command in hex); every time by default.
Taker Refusal(FaultPlan& faults, bool bootAnswered) {
    return [&faults, bootAnswered](const std::string& text) {
        const std::vector<std::string> f = Fields(text);
        uint64_t command = 0;
        FaultPlan::Refusal refusal;
        // The command is hex with or without 0x: "21:2" refuses command 0x21 twice, and a bare
        // "21" takes kAlways as its count.
        if (f.empty() || !ParseUnsigned(f[0], 0xFF, command, 16) || !ParseTimes(f, 1, kAlways, refusal.times)) {
            return false;
        }
        refusal.command = static_cast<uint8_t>(command);
        // --refuse and --boot-refuse share this parser; only this flag tells their entries apart.
        refusal.bootAnswered = bootAnswered;
        faults.refusals.push_back(refusal);
        return true;
    };
}

// "BLOCK[:TIMES]", or "BLOCK:BYTE[:TIMES]" (the byte in hex) for an answer fault; once by default.
Taker FirmwareFault(FaultPlan& faults, FaultPlan::FirmwareBlockFault::Kind kind) {
    return [&faults, kind](const std::string& text) {
        const std::vector<std::string> f = Fields(text);
        const bool answers = kind == FaultPlan::FirmwareBlockFault::Kind::Answer;
        uint64_t block = 0;
        uint64_t answer = 0;
        FaultPlan::FirmwareBlockFault fault;
        fault.kind = kind;
        // Block 0 is rejected. For an Answer fault the second field is the hex byte and the count
        // moves to the third: "5:15" answers block 5 with 0x15 once, while for Nak or Silent "5:3"
        // means block 5 three times.
        if (f.empty() || !ParseUnsigned(f[0], UINT32_MAX, block) || block == 0 ||
            (answers && (f.size() < 2 || !ParseUnsigned(f[1], 0xFF, answer, 16))) ||
            !ParseTimes(f, answers ? 2 : 1, 1, fault.times)) {
            return false;
        }
        fault.block = static_cast<uint32_t>(block);
        // answer stays 0 for Nak and Silent faults.
        fault.answer = static_cast<uint8_t>(answer);
        faults.firmwareFaults.push_back(fault);
        return true;
    };
}

bool ParsePidList(const std::string& text, std::vector<uint8_t>& pids) {
    std::string normalized = text;
    for (char& c : normalized) {
        // Commas become spaces, so "0C,0D 11" and "0C 0D 11" both give 0x0C, 0x0D, 0x11; each word
        // is read as hex.
        c = c == ',' ? ' ' : c;
    }
    std::istringstream words(normalized);
    std::string word;
    // The list is cleared first, so a failed parse leaves only the PIDs read before the bad word.
    pids.clear();
    while (words >> word) {
        uint64_t pid = 0;
        if (!ParseUnsigned(word, 0xFF, pid, 16)) {
            return false;
        }
        pids.push_back(static_cast<uint8_t>(pid));
    }
    // A sample record carries at most 254 bytes: a longer list could never be recorded.
    size_t sampleBytes = 0;
    for (const uint8_t pid : pids) {
        // A PID with no known length adds nothing to the sample size.
        sampleBytes += PidDataLength(pid);
    }
    return !pids.empty() && pids.size() <= kMaxLoggedPids && sampleBytes <= kMaxSampleBytes;
}

// "YYYY-MM-DDTHH:MM", a time the logger can keep.
bool ParseStartTime(const std::string& text, std::optional<DeviceTime>& time) {
    DeviceTime parsed;
    char tail = 0;
    // The text must be exactly 16 characters; had anything followed the minute, %c would fill tail
    // and the count would be 6, so exactly 5 means the text ended there.
    if (text.size() != 16 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &parsed.year, &parsed.month,
                                         &parsed.day, &parsed.hour, &parsed.minute, &tail) != 5) {
        return false;
    }
    // The format has no seconds, so they are set to 0 before IsValid decides.
    parsed.second = 0;
    if (!IsValid(parsed)) return false;
    // time is assigned only on success, so a bad --last-start keeps any earlier value.
    time = parsed;
    return true;
}

}  // namespace

bool ParseSimOptions(const std::vector<std::string>& arguments, SimOptions& options, std::string& error) {
    FaultPlan& faults = options.faults;
    size_t index = 0;
    // write-trips counts only as the first argument, and its file name must come next and may not
    // start with "--".
    if (!arguments.empty() && arguments[0] == "write-trips") {
        if (arguments.size() < 2 || arguments[1].starts_with("--")) {
            error = "write-trips needs the name of the trip file to write";
            return false;
        }
        options.action = SimOptions::Action::WriteTrips;
        options.tripFile = arguments[1];
        index = 2;
    }
    // Each option with a value: how to take it, false when the value is wrong.
    const std::map<std::string, Taker> valued = {
        {"--link",
         [&](const std::string& v) {
             options.linkPath = v;
             // The value is stored even when empty, but an empty value is reported as an error.
             return !v.empty();
         }},
        {"--state",
         [&](const std::string& v) {
             options.stateFolder = v;
             return !v.empty();
         }},
        {"--flash-image",
         [&](const std::string& v) {
             options.flashImage = v;
             return !v.empty();
         }},
        {"--trips", Number(options.trips, 0, kMaxSectors)},
        {"--days", Number(options.days, 1, 3650)},
        {"--last-start", [&](const std::string& v) { return ParseStartTime(v, options.lastStart); }},
        {"--seed", Number(options.seed, 0, UINT64_MAX)},
        {"--pids", [&](const std::string& v) { return ParsePidList(v, options.pids); }},
        {"--serial",
         [&](const std::string& v) {
             options.serialNumber = v;
             // The serial is stored first, then rejected unless its length is exactly
             // kSerialNumberLength.
             return v.size() == kSerialNumberLength;
         }},
        {"--capacity", Number(options.capacitySectors, 1, kMaxSectors)},
        {"--bad-page",
         [&](const std::string& v) {
             const std::vector<std::string> f = Fields(v);
             uint64_t sector = 0;
             uint64_t page = 0;
             FaultPlan::BadPage fault;
             // Sector runs 0 to kMaxSectors and page 0 to 255, in decimal; "12:3" is sector 12,
             // page 3 with count kAlways, and "12:3:1" gives a count of 1.
             if (f.size() < 2 || !ParseUnsigned(f[0], kMaxSectors, sector) || !ParseUnsigned(f[1], 255, page) ||
                 !ParseTimes(f, 2, kAlways, fault.times)) {
                 return false;
             }
             fault.sector = sector;
             fault.page = page;
             faults.badPages.push_back(fault);
             return true;
         }},
        {"--refuse", Refusal(faults, false)},
        {"--boot-refuse", Refusal(faults, true)},
        {"--status-value",
         [&](const std::string& v) {
             const std::vector<std::string> f = Fields(v);
             uint64_t status = 0;
             // The status value is decimal, unlike the hex command bytes, and its count, 1 by
             // default, goes straight into faults.statusTimes.
             if (f.empty() || !ParseUnsigned(f[0], 0xFF, status) || !ParseTimes(f, 1, 1, faults.statusTimes)) {
                 return false;
             }
             faults.statusValue = static_cast<uint8_t>(status);
             return true;
         }},
        {"--status-from", Number(faults.statusFromSector, 0, kMaxSectors)},
        {"--clear-delay", Number(faults.clearDelayMs, 0, 3600000)},
        {"--silence-after", Number(faults.silenceAfterBytes, 0, UINT64_MAX)},
        {"--disconnect-after", Number(faults.disconnectAfterBytes, 0, UINT64_MAX)},
        {"--firmware-nak", FirmwareFault(faults, FaultPlan::FirmwareBlockFault::Kind::Nak)},
        {"--firmware-silent", FirmwareFault(faults, FaultPlan::FirmwareBlockFault::Kind::Silent)},
        {"--firmware-answer", FirmwareFault(faults, FaultPlan::FirmwareBlockFault::Kind::Answer)},
    };
    for (; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // --help and --version return at once, before later arguments are checked and without the
        // link and state check at the end.
        if (argument == "--help" || argument == "-h") {
            options.action = SimOptions::Action::Help;
            return true;
        }
        if (argument == "--version") {
            options.action = SimOptions::Action::Version;
            return true;
        }
        if (argument == "--boot") {
            options.startInBootLoader = true;
        } else if (argument == "--pace") {
            options.pace = true;
        } else if (argument == "--clear-never") {
            faults.clearNever = true;
        } else if (const auto taker = valued.find(argument); taker != valued.end()) {
            if (index + 1 >= arguments.size()) {
                error = argument + " needs a value";
                return false;
            }
            // The next argument is taken as the value whatever it looks like, so "--link --state"
            // sets linkPath to "--state".
            if (!taker->second(arguments[++index])) {
                error = "bad value for " + argument + ": \"" + arguments[index] + "\"";
                return false;
            }
        } else {
            error = "unknown option \"" + argument + "\"";
            return false;
        }
    }
    // Only serving needs the link path and state folder; write-trips, help and version do without
    // them.
    if (options.action == SimOptions::Action::Serve && (options.linkPath.empty() || options.stateFolder.empty())) {
        error = "--link PATH and --state DIR are needed";
        return false;
    }
    return true;
}

}  // namespace odrik::sim
