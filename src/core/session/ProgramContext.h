#pragma once
#include <cstdint>
#include <memory>

#include "core/app/AppSettings.h"
#include "core/app/HomeFolder.h"
#include "core/database/CTripDatabase.h"
#include "core/database/Records.h"
#include "core/pid/PidCatalogue.h"

namespace odrik {

class Reporter;

// What the program holds for its whole run, whatever shows it (the main window, the command line):
// the settings, both databases, and the catalogues and lists loaded from them at start-up.
class ProgramContext {
public:
    // `databaseOption`: the trip database of this run (--database), over the one Odrik.ini names.
    ProgramContext(HomeFolder home, Reporter& reporter, std::string databaseOption = {});

    // The start-up of the program's data, in order: the settings from Odrik.ini, the catalogue
    // database and its three lists, the trip database and its three lists. A failure is reported by the step that met
    // it and does not stop the others.
    void Start();

    const HomeFolder& home() const { return home_; }
    AppSettings& settings() { return settings_; }
    const AppSettings& settings() const { return settings_; }
    CTripDatabase& database() { return database_; }
    const CTripDatabase& database() const { return database_; }
    // False when the trip database of Odrik.ini or --database was refused (said at start-up).
    [[nodiscard]] bool DatabaseChosen() const { return databaseChosen_; }
    // Where this run keeps its trips (chosen at start-up; a file's path for a refused choice).
    const DatabaseChoice& databaseChoice() const { return databaseChoice_; }
    // Opens the trip database again after it failed at start-up (a server not reachable) and loads
    // its lists. True when it is open.
    [[nodiscard]] bool RetryTripDatabase();
    Reporter& reporter() { return reporter_; }

    // Written at start-up only; read without locks afterwards (the decoder thread included).
    const PidCatalogue& pids() const { return pids_; }
    const DtcCatalogue& dtcs() const { return dtcs_; }
    BusTypeList& busTypes() { return busTypes_; }
    // Kept in step with the database by the record dialogs, on the interface thread.
    DriverList& drivers() { return drivers_; }
    VehicleList& vehicles() { return vehicles_; }
    DeviceList& devices() { return devices_; }
    // False when the driver, vehicle or device list could not be read at start-up (reported): the
    // lists are then empty or partial, not the database's.
    [[nodiscard]] bool TripListsLoaded() const { return tripListsLoaded_; }
    // The highest vehicle number handed out in this run of the program (new vehicles count on from it).
    int32_t& vehicleCounter() { return vehicleCounter_; }

private:
    [[nodiscard]] bool OpenTripDatabase();

    HomeFolder home_;
    Reporter& reporter_;
    std::string databaseOption_;
    DatabaseChoice databaseChoice_;
    bool databaseChosen_ = false;
    AppSettings settings_;
    CTripDatabase database_;
    PidCatalogue pids_;
    DtcCatalogue dtcs_;
    BusTypeList busTypes_;
    DriverList drivers_;
    VehicleList vehicles_;
    DeviceList devices_;
    bool tripListsLoaded_ = false;
    int32_t vehicleCounter_ = 0;
};

}  // namespace odrik
