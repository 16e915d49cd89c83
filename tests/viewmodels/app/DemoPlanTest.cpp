/*
 * Checks MakeDemoPlan, which lists the commands that seed a separate demo home with trips and the
 * command that starts the logger simulator. Also checks DemoHomeDirectory, which places that home
 * under the user's cache folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "viewmodels/app/DemoPlan.h"

namespace odrik::vm {
namespace {

// Every word is followed by a space, so a search can end with a space to require a whole word. For
// example, "--home /cache/odrik-demo " does not match a longer path.
std::string Joined(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += word + " ";
    return line;
}

TEST(DemoPlan, FillsItsOwnHomeWithTripsUpToTodayAndStartsALoggerOfTodaysTrips) {
    // Today is passed as the number yyyymmdd, here 2026-03-01.
    const DemoPlan plan = MakeDemoPlan("/opt/odrik/bin", "/cache/odrik-demo", 20260301);
    ASSERT_FALSE(plan.seedSteps.empty());
    int imports = 0;
    bool today = false;
    for (const auto& step : plan.seedSteps) {
        const std::string line = Joined(step);
        // Every step works in the demo's home, never in the user's.
        if (step[0] == "/opt/odrik/bin/odrik-cli") {
            EXPECT_NE(line.find("--home /cache/odrik-demo "), std::string::npos);
        }
        // Counts steps that import a temporary file from inside the demo home.
        if (line.find(" import /cache/odrik-demo/tmp/") != std::string::npos) ++imports;
        // Dates run across the month's end: the day before 2026-03-01 is 2026-02-28.
        today = today || line.find("--last-start 2026-03-01T") != std::string::npos;
        // "2026-03-00" would appear if the day before were found by subtracting one from the day
        // number.
        EXPECT_EQ(line.find("--last-start 2026-03-00"), std::string::npos);
    }
    EXPECT_EQ(imports, 3);
    EXPECT_TRUE(today) << "the pages open on today: trips of today are needed";
    // The last step adds fuel dated today, and the fifth step (index 4) holds trips starting on
    // the last day of February.
    EXPECT_NE(Joined(plan.seedSteps.back()).find("fuel add --date 2026-03-01"), std::string::npos);
    EXPECT_NE(Joined(plan.seedSteps[4]).find("--last-start 2026-02-28T"), std::string::npos);

    EXPECT_EQ(plan.logger[0], "/opt/odrik/bin/odrik-logger-sim");
    EXPECT_NE(Joined(plan.logger).find("--link /cache/odrik-demo/tmp/demo-logger "), std::string::npos);
    EXPECT_NE(Joined(plan.logger).find("--last-start 2026-03-01T"), std::string::npos);
    EXPECT_EQ(plan.loggerLink, "/cache/odrik-demo/tmp/demo-logger");
}

TEST(DemoPlan, HomeLivesInTheCacheFolder) {
    // The variable is saved first and restored at the end, so later tests see the value they
    // started with.
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string before = saved != nullptr ? saved : "";
    setenv("XDG_CACHE_HOME", "/var/cache/me", 1);
    EXPECT_EQ(DemoHomeDirectory(), "/var/cache/me/odrik-demo");
    setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
    // The HOME fallback is checked only when HOME is set and absolute.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        EXPECT_EQ(DemoHomeDirectory(), std::string(home) + "/.cache/odrik-demo");
    }
    if (saved != nullptr) {
        setenv("XDG_CACHE_HOME", before.c_str(), 1);
    } else {
        unsetenv("XDG_CACHE_HOME");
    }
}

}  // namespace
}  // namespace odrik::vm
