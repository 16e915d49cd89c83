/*
 * Reads and checks typed values: dates, date ranges, report filters, whole numbers and decimal
 * numbers. Each rejection prints a message on stderr and returns false, and the caller turns that
 * into its exit status. ExpectWords checks how many positional words are left once options are
 * taken. PrintUsageLine records in a file-level flag that a usage line went out, which
 * UsageLineSaid reads back.
 */
#include "cli/CommandOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "cli/CliTextIds.h"
#include "core/app/Messages.h"
#include "core/base/TripEncodings.h"

namespace odrik::cli {

bool ParseDateOption(const std::string& option, const std::string& text, int32_t& dateF) {
    // Only the shape is checked here: ten characters of digits and dashes, with dashes at
    // positions 4 and 7. Text of any other shape is never converted, and calendar validity is left
    // to IsValidDateF.
    const bool digitsInPlace = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                               text.find_first_not_of("0123456789-") == std::string::npos;
    const int32_t parsed = digitsInPlace ? DateTextToDateF(text) : 0;
    if (!IsValidDateF(parsed)) {
        Say("", msg::kNoValidDate, {option, text});
        return false;
    }
    dateF = parsed;
    return true;
}

bool TakeDateRange(CliArgs& args, ReportFilters& filters) {
    std::string text;
    // An absent bound keeps whatever filters already held. Equal bounds pass; only from after to
    // is refused.
    if (args.TakeOption("--from", text) && !ParseDateOption("--from", text, filters.from)) return false;
    if (args.TakeOption("--to", text) && !ParseDateOption("--to", text, filters.to)) return false;
    if (filters.from > filters.to) {
        Say("", msg::kFromAfterTo);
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
    // strtol reads base ten and allows leading spaces and a sign. An empty string, trailing text
    // such as "12x", overflow of long, or a value outside int32 such as "3000000000" is refused.
    if (text.empty() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        Say("", msg::kNoWholeNumber, {what, text});
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ParseNumberArgument(const std::string& what, const std::string& text, double& value) {
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // strtod accepts forms such as "1e3" or "inf", but any infinite or NaN result is refused, and
    // so is overflow, which gives HUGE_VAL.
    if (text.empty() || *end != '\0' || !std::isfinite(parsed)) {
        Say("", msg::kNoNumber, {what, text});
        return false;
    }
    value = parsed;
    return true;
}

namespace {
bool usageLineSaid = false;
}  // namespace

void PrintUsageLine(const std::string& usage) {
    std::fprintf(stderr, "%s\n", MsgWith(msg::kUsage, {usage}).c_str());
    usageLineSaid = true;
}

bool UsageLineSaid() { return usageLineSaid; }

bool ExpectWords(const CliArgs& args, size_t count, const std::string& usage) {
    // Exactly count words pass. With extras, the first surplus word is named; with too few, a
    // missing argument is reported; both cases end with the usage line.
    if (args.words.size() == count) return true;
    if (args.words.size() > count) {
        Say("", msg::kUnexpectedArgument, {args.words[count]});
    } else {
        Say("", msg::kMissingArgument);
    }
    PrintUsageLine(usage);
    return false;
}

}  // namespace odrik::cli
