#pragma once
#include <cstdint>
#include <string>

#include "cli/CliCommand.h"

namespace odrik::cli {

// Exit statuses of the record and report commands.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // a database error (reported) or a refused confirmation
constexpr int kExitUsage = 2;   // a bad or missing argument (explained on stderr)

// The filters of the report pages: a date range and the vehicle, driver and device boxes. A text
// left out (or "All") filters nothing; dates left out leave the range open at that end.
struct ReportFilters {
    int32_t from = 0;
    int32_t to = 99991231;
    std::string vehicle;
    std::string driver;
    std::string device;
};

// Takes --from and --to (YYYY-MM-DD) out of `args`. False, with the reason on stderr, for a date
// that is no valid calendar date in that form.
bool TakeDateRange(CliArgs& args, ReportFilters& filters);
// The date range and --vehicle, --driver, --device.
bool TakeReportFilters(CliArgs& args, ReportFilters& filters);

// A calendar date "YYYY-MM-DD" as DateF. False, with the reason on stderr, for anything else.
bool ParseDateOption(const std::string& option, const std::string& text, int32_t& dateF);

// A whole number as the whole argument. False, with the reason on stderr, for anything else.
bool ParseIntArgument(const std::string& what, const std::string& text, int32_t& value);
bool ParseNumberArgument(const std::string& what, const std::string& text, double& value);

// "usage: odrik-cli USAGE" on stderr, remembered, so that a usage error says it once.
void PrintUsageLine(const std::string& usage);
// True once PrintUsageLine has been called in this run.
bool UsageLineSaid();

// True when `args` holds exactly `count` words; otherwise says what is wrong on stderr.
bool ExpectWords(const CliArgs& args, size_t count, const std::string& usage);

}  // namespace odrik::cli
