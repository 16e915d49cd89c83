// Commands on the parameter and trouble-code catalogues: evaluate a formula, decode a PID's bytes,
// look up a trouble code, list the PIDs.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliCommand.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/pid/FormulaEval.h"
#include "core/pid/PidCatalogue.h"
#include "core/pid/Units.h"

namespace odrik::cli {
namespace {

constexpr const char* kFormulaUsage = "formula \"TEXT\" [NAME=VALUE ...]";
constexpr const char* kPidUsage = "pid ID HEX-BYTES [--imperial]";
constexpr const char* kDtcUsage = "dtc BUS-TYPE HEX-BYTE HEX-BYTE";
constexpr const char* kCatalogueUsage = "catalogue [--csv]";

bool ParseHexByte(const std::string& text, uint8_t& byte) {
    const std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || digits.size() > 2 || ec != std::errc() || end != digits.data() + digits.size()) {
        std::fprintf(stderr, "'%s' is no hexadecimal byte (00 to FF)\n", text.c_str());
        return false;
    }
    byte = static_cast<uint8_t>(value);
    return true;
}

// Data bytes given as "1A F8", "1AF8" or as separate words.
bool ParseHexBytes(const std::vector<std::string>& words, std::vector<uint8_t>& bytes) {
    std::string digits;
    for (const auto& word : words) {
        for (const char c : word) {
            if (c != ' ') digits += c;
        }
    }
    if (digits.empty() || digits.size() % 2 != 0) {
        std::fprintf(stderr, "expected the data bytes as pairs of hexadecimal digits, e.g. 1A F8\n");
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += 2) {
        uint8_t byte = 0;
        if (!ParseHexByte(digits.substr(i, 2), byte)) return false;
        bytes.push_back(byte);
    }
    return true;
}

std::string FloatText(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

int RunFormula(CliContext&, CliArgs& args) {
    if (args.words.empty()) return ExpectWords(args, 1, kFormulaUsage) ? kExitOk : kExitUsage;
    CFormulaEval eval(args.words[0]);
    for (size_t i = 1; i < args.words.size(); ++i) {
        const std::string& word = args.words[i];
        const size_t equals = word.find('=');
        double value = 0.0;
        if (equals == std::string::npos || equals == 0) {
            std::fprintf(stderr, "'%s' is no NAME=VALUE\n", word.c_str());
            PrintUsageLine(kFormulaUsage);
            return kExitUsage;
        }
        if (!ParseNumberArgument(word.substr(0, equals), word.substr(equals + 1), value)) return kExitUsage;
        eval.AddVariable(word.substr(0, equals), static_cast<float>(value));
    }
    eval.Evaluate();
    std::printf("%s\n", eval.error() ? "error" : FloatText(eval.result()).c_str());
    if (eval.error()) {
        std::fprintf(stderr,
                     "the formula \"%s\" cannot be computed: it is incomplete or malformed, names an unknown "
                     "variable or function, or an operation on its values fails (such as a division by zero)\n",
                     args.words[0].c_str());
    }
    return eval.error() ? kExitFailed : kExitOk;
}

int RunPid(CliContext& context, CliArgs& args) {
    const int metric = args.TakeFlag("--imperial") ? 0 : 1;
    uint8_t id = 0;
    std::vector<uint8_t> bytes;
    if (args.words.size() < 2) return ExpectWords(args, 2, kPidUsage) ? kExitOk : kExitUsage;
    if (!ParseHexByte(args.words[0], id) || !ParseHexBytes({args.words.begin() + 1, args.words.end()}, bytes)) {
        return kExitUsage;
    }
    PidInfo pid;
    if (!FindPid(context.program().pids(), id, pid)) {
        std::fprintf(stderr, "PID %.2X is not in the catalogue\n", id);
        return kExitFailed;
    }
    PidNumbers numbers;
    const bool computed = CalcPidValue(pid, bytes.data(), bytes.size(), metric, numbers);
    const PidLayout layout = GetPidLayout(context.program().pids(), id);
    std::printf("pid\t%.2X %s\n", id, pid.szDesc.c_str());
    std::printf("value\t%s\n", computed ? pid.szValue.c_str() : "error");
    if (computed && (pid.formula == kPidFormula || pid.formula == kPidVapourPressure || pid.formula == kPidMilStatus)) {
        std::printf("numbers\t%s", FloatText(numbers.first).c_str());
        if (layout.valueCount == 2) std::printf("\t%s", FloatText(numbers.second).c_str());
        std::printf("\n");
    }
    std::printf("unit\t%s\n", PidUnitText(pid, metric).c_str());
    if (static_cast<int32_t>(bytes.size()) < pid.paraNum) {
        std::fprintf(stderr, "PID %.2X needs %d data bytes\n", id, pid.paraNum);
    }
    return computed ? kExitOk : kExitFailed;
}

int RunDtc(CliContext& context, CliArgs& args) {
    int32_t busType = 0;
    uint8_t first = 0;
    uint8_t second = 0;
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
    TableOutput table({"PID", "Desc", "formula", "paraNum", "PointNum", "Unit", "SI unit", "Values"}, csv);
    for (const PidInfo& pid : context.program().pids()) {
        char id[4];
        std::snprintf(id, sizeof id, "%.2X", pid.ID);
        table.AddRow({id, pid.szDesc, IntCell(pid.formula), IntCell(pid.paraNum), IntCell(pid.PointNum), pid.szUnit,
                      pid.szSIUnit, IntCell(pid.Func2.empty() ? 1 : 2)});
    }
    table.Print();
    return context.program().pids().empty() ? kExitFailed : kExitOk;
}

const bool registered =
    RegisterCommand({"formula", std::string(kFormulaUsage) + "  evaluate a catalogue formula", RunFormula}) &&
    RegisterCommand({"pid", std::string(kPidUsage) + "  decode a PID's data bytes", RunPid}) &&
    RegisterCommand({"dtc", std::string(kDtcUsage) + "  the text of a trouble code", RunDtc}) &&
    RegisterCommand({"catalogue", std::string(kCatalogueUsage) + "  list the parameter catalogue", RunCatalogue});

}  // namespace
}  // namespace odrik::cli
