#pragma once
#include <functional>
#include <string>

#include "viewmodels/app/HomeModel.h"
#include "viewmodels/pages/ActivityLogModel.h"
#include "viewmodels/pages/FuelEntryModel.h"
#include "viewmodels/pages/TripLogModel.h"
#include "viewmodels/setup/DiagnosticModel.h"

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

    // The company text, "  --- " and the device's state.
    std::string Title(bool connected) const;
    // The title after the logger's HID interface came (true) or went.
    std::string HidTitle(bool present) const;
    std::string HelpPath() const;
    // Where the trips shown are, for the status line: "Trips: " and the file's path, or
    // "Trips: server host/dbname" for a fleet's server.
    std::string DatabaseText() const;

    // Refills the filters of every page from the program's lists, after a dialog changed them. The
    // order is the one the pages have always been refilled in: Diagnostic, Activity Log, Trip Log
    // (and its open trip detail view), Home, Fuel Entry. Then `filtersRefilled` runs, so that
    // whatever shows the pages can show the new lists.
    void RefreshPageFilters();
    std::function<void()> filtersRefilled;

private:
    ProgramContext& program_;
    HomeModel home_;
    TripLogModel tripLog_;
    DiagnosticModel diagnostic_;
    ActivityLogModel activityLog_;
    FuelEntryModel fuelEntry_;
};

}  // namespace odrik::vm
