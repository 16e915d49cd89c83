#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::vm {

// What `odrik --demo` does before its window opens: a home folder of its own, filled with four
// weeks of trips of two vehicles and three drivers dated up to today (trouble codes and fill-ups
// among them), and a simulated logger holding today's newer trips, on a link that only this run's
// home names as a port. The steps are the programs a user has (the simulator's trip writer and the
// command line's import), so the demo shows exactly what a real import stores.
struct DemoPlan {
    std::string home;
    // Each runs to its end, in order, and must succeed; the first word is the program.
    std::vector<std::vector<std::string>> seedSteps;
    // The simulated logger, for the window's whole life.
    std::vector<std::string> logger;
    std::string loggerLink;
};

// The demo's home: $XDG_CACHE_HOME/odrik-demo (~/.cache/odrik-demo), or one in the temporary
// folder without either. Never the user's own home folder.
std::string DemoHomeDirectory();

// The plan for a demo in `home` on `todayDateF`, with the programs in `programDir`.
DemoPlan MakeDemoPlan(const std::string& programDir, const std::string& home, int32_t todayDateF);

}  // namespace odrik::vm
