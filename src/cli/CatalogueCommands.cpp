// Commands on the parameter and trouble-code catalogues: evaluate a formula, decode a PID's bytes,
// look up a trouble code, list the PIDs.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "cli/UpkeepCommands.h"
#include "core/app/Messages.h"
#include "core/pid/FormulaEval.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"

namespace odrik::cli {
namespace {

constexpr const char* kFormulaUsage = "formula \"TEXT\" [NAME=VALUE ...]";
constexpr const char* kPidUsage = "pid ID HEX-BYTES [--imperial]";
constexpr const char* kDtcUsage = "dtc BUS-TYPE HEX-BYTE HEX-BYTE";
constexpr const char* kCatalogueUsage = "catalogue [--csv]";

// Takes one or two hex digits after an optional 0x or 0X, e.g. "0x1a" gives 26. "", "0x", "123"
// and "1G" are reported on stderr and return false, leaving byte unchanged.
bool ParseHexByte(const std::string& text, uint8_t& byte) {
    const std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || digits.size() > 2 || ec != std::errc() || end != digits.data() + digits.size()) {
        Say("", msg::kNoHexByte, {text});
        return false;
    }
    byte = static_cast<uint8_t>(value);
    return true;
}

// Data bytes given as "1A F8", "1AF8" or as separate words.
bool ParseHexBytes(const std::vector<std::string>& words, std::vector<uint8_t>& bytes) {
    // Spaces are dropped and the words joined, so "1A F8", "1AF8" and the two words "1A" "F8" all
    // become "1AF8".
    std::string digits;
    for (const auto& word : words) {
        for (const char c : word) {
            if (c != ' ') digits += c;
        }
    }
    // An odd digit count such as "1AF" is refused before any pair is read. A bad pair later on
    // returns false with the earlier bytes already appended.
    if (digits.empty() || digits.size() % 2 != 0) {
        Say("", msg::kHexBytesExpected);
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        uint8_t byte = 0;
        if (!ParseHexByte(digits.substr(i, 2), byte)) return false;
        bytes.push_back(byte);
    }
    return true;
}

// "0C": a PID's number as the catalogue and the logger write it.
std::string HexByteText(unsigned byte) {
    char text[4];
    // "%.2X" pads to two upper-case digits and the mask keeps only the low byte, so 12 gives "0C"
    // and 0x1FF gives "FF"; the four-byte buffer fits both digits and the terminator.
    std::snprintf(text, sizeof text, "%.2X", byte & 0xFFu);
    return text;
}

std::string FloatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

int RunFormula(CliContext&, CliArgs& args) {
    // With no words, ExpectWords reports the missing argument and prints the usage line.
    if (args.words.empty()) return ExpectWords(args, 1, kFormulaUsage) ? kExitOk : kExitUsage;
    CFormulaEval eval(args.words[0]);
    for (size_t i = 1; i < args.words.size(); ++i) {
        const std::string& word = args.words[i];
        const size_t equals = word.find('=');
        double value = 0.0;
        // A word without '=' or with an empty name, such as "=5", is refused. The value must parse
        // as a finite number, so "rpm=1200" adds rpm as 1200.0f, narrowed from double.
        if (equals == std::string::npos || equals == 0) {
            Say("", msg::kNoNameValue, {word});
            PrintUsageLine(kFormulaUsage);
            return kExitUsage;
        }
        if (!ParseNumberArgument(word.substr(0, equals), word.substr(equals + 1), value)) return kExitUsage;
        eval.AddVariable(word.substr(0, equals), static_cast<float>(value));
    }
    // Either the result or the "error" text goes to stdout. On error the reason also goes to
    // stderr, and the exit status is kExitFailed.
    eval.Evaluate();
    std::printf("%s\n", eval.error() ? Msg(msg::kFieldError).c_str() : FloatText(eval.result()).c_str());
    if (eval.error()) Say("", msg::kFormulaNotComputed, {args.words[0]});
    return eval.error() ? kExitFailed : kExitOk;
}

int RunPid(CliContext& context, CliArgs& args) {
    // metric is 1 unless --imperial is given. The flag is taken before the words are counted, so
    // it can stand anywhere.
    const int metric = args.TakeFlag("--imperial") ? 0 : 1;
    uint8_t id = 0;
    std::vector<uint8_t> bytes;
    if (args.words.size() < 2) return ExpectWords(args, 2, kPidUsage) ? kExitOk : kExitUsage;
    // The first word is the PID number and every later word holds data bytes, e.g. "pid 0C 1A F8"
    // gives id 0x0C and bytes {0x1A, 0xF8}.
    if (!ParseHexByte(args.words[0], id) || !ParseHexBytes({args.words.begin() + 1, args.words.end()}, bytes)) {
        return kExitUsage;
    }
    PidInfo pid;
    if (!FindPid(context.program().pids(), id, pid)) {
        Say("", msg::kPidNotInCatalogue, {HexByteText(id)});
        return kExitFailed;
    }
    PidNumbers numbers;
    const bool computed = CalcPidValue(pid, bytes.data(), bytes.size(), metric, numbers);
    const PidLayout layout = GetPidLayout(context.program().pids(), id);
    PrintField(msg::kFieldPid, HexByteText(id) + " " + pid.szDesc);
    PrintField(msg::kFieldValue, computed ? pid.szValue : Msg(msg::kFieldError));
    // The numbers line is printed only for these three formula kinds. It carries a second number
    // only when the layout reports two values.
    if (computed && (pid.formula == kPidFormula || pid.formula == kPidVapourPressure || pid.formula == kPidMilStatus)) {
        std::string values = FloatText(numbers.first);
        if (layout.valueCount == 2) values += "\t" + FloatText(numbers.second);
        PrintField(msg::kFieldNumbers, values);
    }
    PrintField(msg::kFieldUnit, PidUnitText(pid, metric));
    // Too few bytes is only a warning on stderr after the output is printed; the exit status still
    // follows computed.
    if (static_cast<int32_t>(bytes.size()) < pid.paraNum) {
        Say("", msg::kPidNeedsBytes, {HexByteText(id), std::to_string(pid.paraNum)});
    }
    return computed ? kExitOk : kExitFailed;
}

int RunDtc(CliContext& context, CliArgs& args) {
    // "dtc history ..." goes to its own handler with the arguments unchanged, so "history" is
    // never parsed as a bus type.
    if (!args.words.empty() && args.words[0] == "history") return RunDtcHistory(context, args);
    int32_t busType = 0;
    uint8_t first = 0;
    uint8_t second = 0;
    // Exactly three words are needed: a decimal bus type and two hex bytes, e.g. "dtc 1 01 23".
    // The code and description are printed even when no entry is found; only the exit status
    // tells.
    if (!ExpectWords(args, 3, kDtcUsage) || !ParseIntArgument("BUS-TYPE", args.words[0], busType) ||
        !ParseHexByte(args.words[1], first) || !ParseHexByte(args.words[2], second)) {
        return kExitUsage;
    }
    const DtcText text = FindDtcText(context.program().dtcs(), busType, first, second);
    std::printf("%s\t%s\n", text.code.c_str(), text.description.c_str());
    return text.found ? kExitOk : kExitFailed;
}

int RunCatalogue(CliContext& context, CliArgs& args) {
    const bool csv = args.TakeFlag("--csv");
    if (!ExpectWords(args, 0, kCatalogueUsage)) return kExitUsage;
    TableOutput table(Headings({msg::kColumnPid, msg::kColumnDesc, msg::kColumnFormula, msg::kColumnParaNum,
                                msg::kColumnPointNum, msg::kUnit, msg::kColumnSiUnit, msg::kColumnValues}),
                      csv);
    // The Values column is 1 when Func2 is empty and 2 otherwise.
    for (const PidInfo& pid : context.program().pids()) {
        table.AddRow({HexByteText(pid.ID), pid.szDesc, IntCell(pid.formula), IntCell(pid.paraNum),
                      IntCell(pid.PointNum), pid.szUnit, pid.szSIUnit, IntCell(pid.Func2.empty() ? 1 : 2)});
    }
    table.Print();
    // An empty catalogue prints only the headings and exits kExitFailed.
    return context.program().pids().empty() ? kExitFailed : kExitOk;
}

// The registrations are chained with && into one constant. RegisterCommand always returns true, so
// all four calls run.
const bool registered =
    RegisterCommand(
        {"formula", [] { return HelpEntry(std::string(kFormulaUsage) + "  ", msg::kHelpFormula); }, RunFormula}) &&
    RegisterCommand({"pid", [] { return HelpEntry(std::string(kPidUsage) + "  ", msg::kHelpPid); }, RunPid}) &&
    RegisterCommand({"dtc", [] { return HelpEntry(std::string(kDtcUsage) + "  ", msg::kHelpDtc); }, RunDtc}) &&
    RegisterCommand({"catalogue", [] { return HelpEntry(std::string(kCatalogueUsage) + "  ", msg::kHelpCatalogue); },
                     RunCatalogue});

}  // namespace
}  // namespace odrik::cli
