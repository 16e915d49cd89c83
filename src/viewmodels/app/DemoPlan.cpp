/*
 * Builds the command lines of a demo run: the demo home folder, a simulator write and a
 * command-line import for each kDriving entry, a fuel entry for each fill-up, and the simulated
 * logger's own command. Seed steps come in list order, with each trip file written before its
 * import. Three drivings and six fill-ups make twelve steps.
 */
#include "viewmodels/app/DemoPlan.h"

#include <unistd.h>

#include <cstdlib>

#include "core/base/TripEncodings.h"

namespace odrik::vm {

namespace {

// `dateF` moved by `days` (negative: back), as "YYYY-MM-DD".
std::string DayText(int32_t dateF, int days) {
    // The day count becomes seconds in 64 bits, so -27 days gives -2332800 seconds.
    int32_t timeF = 0;
    // Today's date is a valid one, so it moves; an invalid one would stay as it is.
    static_cast<void>(AddSecondsToDateTime(int64_t{days} * 86400, dateF, timeF));
    return FormatDate(dateF);
}

// One simulator run, for one driver in one vehicle: its seed and its day count as command-line
// words, and the time its last trip starts.
struct DemoDriving {
    const char* seed;
    const char* days;
    int lastDay;  // days before today
    const char* lastStart;
    const char* vehicle;
    const char* driver;
};

// The family car shared by two drivers, the van driven by one; the last trips start early today,
// so the pages, which open on today, have rows.
constexpr DemoDriving kDriving[] = {
    {"3", "28", 0, "07:10", "Family car", "Anna"},
    {"7", "28", 0, "06:25", "Delivery van", "Ben"},
    {"11", "10", 1, "18:05", "Family car", "Chris"},
};

struct DemoFillUp {
    int daysBefore;
    const char* vehicle;
    const char* amount;
    const char* bill;
};

constexpr DemoFillUp kFillUps[] = {
    {27, "Family car", "41.5", "69.72"},   {26, "Delivery van", "63", "105.84"}, {14, "Family car", "38.2", "64.18"},
    {12, "Delivery van", "58.4", "98.11"}, {1, "Family car", "36.9", "61.99"},   {0, "Delivery van", "60.3", "101.30"},
};

}  // namespace

std::string DemoHomeDirectory() {
    // Only an absolute XDG_CACHE_HOME or HOME is used; a relative or empty value falls through to
    // the next choice.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && cache[0] == '/') {
        return std::string(cache) + "/odrik-demo";
    }
    if (const char* userHome = std::getenv("HOME"); userHome != nullptr && userHome[0] == '/') {
        return std::string(userHome) + "/.cache/odrik-demo";
    }
    // The user ID keeps apart the folders of users who share the temporary folder.
    return "/tmp/odrik-demo-" + std::to_string(::getuid());
}

DemoPlan MakeDemoPlan(const std::string& programDir, const std::string& home, int32_t todayDateF) {
    DemoPlan plan;
    plan.home = home;
    const std::string simulator = programDir + "/odrik-logger-sim";
    const std::string cli = programDir + "/odrik-cli";
    const std::string work = home + "/tmp/";
    for (const DemoDriving& driving : kDriving) {
        // One trip file per driver, named after that driver, in the home's tmp folder.
        const std::string file = work + "demo-" + driving.driver + ".dat";
        // The last start joins the moved date, a "T" and the clock time; a lastDay of 1 moves
        // today back one day.
        plan.seedSteps.push_back({simulator, "write-trips", file, "--days", driving.days, "--seed", driving.seed,
                                  "--last-start", DayText(todayDateF, -driving.lastDay) + "T" + driving.lastStart});
        plan.seedSteps.push_back(
            {cli, "--home", home, "import", file, "--vehicle", driving.vehicle, "--driver", driving.driver});
    }
    // Fill-ups come after all imports, each dated daysBefore days before today.
    for (const DemoFillUp& fillUp : kFillUps) {
        plan.seedSteps.push_back({cli, "--home", home, "fuel", "add", "--date", DayText(todayDateF, -fillUp.daysBefore),
                                  "--vehicle", fillUp.vehicle, "--amount", fillUp.amount, "--bill", fillUp.bill});
    }
    plan.loggerLink = work + "demo-logger";
    // The logger's last trip starts at 17:40 today, later than every seeded last start (07:10 and
    // 06:25 today, 18:05 yesterday).
    plan.logger = {simulator,
                   "--link",
                   plan.loggerLink,
                   "--state",
                   work + "demo-logger-state",
                   "--trips",
                   "3",
                   "--seed",
                   "5",
                   "--last-start",
                   FormatDate(todayDateF) + "T17:40"};
    return plan;
}

}  // namespace odrik::vm
