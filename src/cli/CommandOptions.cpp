#include "cli/CommandOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/base/TripEncodings.h"

namespace odrik::cli {

bool ParseDateOption(const std::string& option, const std::string& text, int32_t& dateF) {
    const bool digitsInPlace = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                               text.find_first_not_of("0123456789-") == std::string::npos;
    const int32_t parsed = digitsInPlace ? DateTextToDateF(text) : 0;
    if (!IsValidDateF(parsed)) {
        std::fprintf(stderr, "%s: '%s' is no valid date of the form YYYY-MM-DD\n", option.c_str(), text.c_str());
        return false;
    }
    dateF = parsed;
    return true;
}

bool TakeDateRange(CliArgs& args, ReportFilters& filters) {
    std::string text;
    if (args.TakeOption("--from", text) && !ParseDateOption("--from", text, filters.from)) return false;
    if (args.TakeOption("--to", text) && !ParseDateOption("--to", text, filters.to)) return false;
    if (filters.from > filters.to) {
        std::fprintf(stderr, "--from is after --to: the range holds no day\n");
        return false;
    }
    return true;
}

bool TakeReportFilters(CliArgs& args, ReportFilters& filters) {
    if (!TakeDateRange(args, filters)) return false;
    // Names as the records keep them: a name longer than its field was stored cut.
    for (const auto& [option, name] : {std::pair{"--vehicle", &filters.vehicle}, std::pair{"--driver", &filters.driver},
                                       std::pair{"--device", &filters.device}}) {
        if (args.TakeOption(option, *name)) *name = CutToWidth(*name, width::kName);
    }
    return true;
}

bool ParseIntArgument(const std::string& what, const std::string& text, int32_t& value) {
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        std::fprintf(stderr, "%s: '%s' is no whole number\n", what.c_str(), text.c_str());
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ParseNumberArgument(const std::string& what, const std::string& text, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(parsed)) {
        std::fprintf(stderr, "%s: '%s' is no number\n", what.c_str(), text.c_str());
        return false;
    }
    value = parsed;
    return true;
}

namespace {
bool usageLineSaid = false;
}  // namespace

void PrintUsageLine(const std::string& usage) {
    std::fprintf(stderr, "usage: odrik-cli %s\n", usage.c_str());
    usageLineSaid = true;
}

bool UsageLineSaid() { return usageLineSaid; }

bool ExpectWords(const CliArgs& args, size_t count, const std::string& usage) {
    if (args.words.size() == count) return true;
    if (args.words.size() > count) {
        std::fprintf(stderr, "unexpected argument '%s'\n", args.words[count].c_str());
    } else {
        std::fprintf(stderr, "missing argument\n");
    }
    PrintUsageLine(usage);
    return false;
}

}  // namespace odrik::cli
