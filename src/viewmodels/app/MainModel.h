#pragma once
#include <functional>
#include <string>

#include "viewmodels/app/HomeModel.h"
#include "viewmodels/pages/ActivityLogModel.h"
#include "viewmodels/pages/DiagnosticModel.h"
#include "viewmodels/pages/FuelEntryModel.h"
#include "viewmodels/pages/ScorecardModel.h"
#include "viewmodels/pages/TripLogModel.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The main window's state: the program-wide context every page and dialog reaches, the pages, which
// are created once and keep their filters and rows for the whole run, and the title line.
class MainModel {
public:
    MainModel(ProgramContext& program, DateRange dates);

    ProgramContext& program() { return program_; }
    HomeModel& home() { return home_; }
    TripLogModel& tripLog() { return tripLog_; }
    DiagnosticModel& diagnostic() { return diagnostic_; }
    ActivityLogModel& activityLog() { return activityLog_; }
    FuelEntryModel& fuelEntry() { return fuelEntry_; }
    ScorecardModel& scorecard() { return scorecard_; }
    // The scorecard reads a year of trips: it does so when its page is first shown, not at every
    // start.
    void ScorecardShown();

    // A demo run, on its own home and simulated logger: the title says "Demo".
    void SetDemo() { demo_ = true; }
    bool demo() const { return demo_; }

    // The company text ("... (Demo)" in a demo run), "  --- " and the device's state.
    std::string Title(bool connected) const;
    // The title after the logger's HID interface came (true) or went.
    std::string HidTitle(bool present) const;
    std::string HelpPath() const;
    // What Help says when the desktop could not open the manual: where it is, and its source.
    std::string HelpNotOpened() const;
    // Where the trips shown are, for the status line: "Trips: " and the file's path, or
    // "Trips: server host/dbname" for a fleet's server.
    std::string DatabaseText() const;

    // Refills the filters of every page from the program's lists, after a dialog changed them. The
    // order is the one the pages have always been refilled in: Diagnostic, Activity Log, Trip Log
    // (and its open trip detail view), Home, Fuel Entry. Then `filtersRefilled` runs, so that
    // whatever shows the pages can show the new lists.
    void RefreshPageFilters();
    std::function<void()> filtersRefilled;
    // After the unit setting changed: every page's rows in the new units at once, not only after its
    // next Search.
    void ShowUnits();

    // The trip pages (Home, Trip Log, Diagnostic) share one date range: `dates` goes to each, each
    // searches again (but `searched`, which has just done so with them), and the range is kept for
    // the next start.
    void ShareDates(DateRange dates, const ListPageModel* searched = nullptr);

private:
    std::string Company() const;

    ProgramContext& program_;
    bool demo_ = false;
    bool rememberFailureReported_ = false;
    bool scorecardSearched_ = false;
    HomeModel home_;
    TripLogModel tripLog_;
    DiagnosticModel diagnostic_;
    ActivityLogModel activityLog_;
    FuelEntryModel fuelEntry_;
    ScorecardModel scorecard_;
};

}  // namespace odrik::vm
