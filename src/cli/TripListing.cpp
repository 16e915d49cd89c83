#include "cli/TripListing.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "core/base/TripEncodings.h"
#include "core/database/RecordMaintenance.h"
#include "viewmodels/download/TripIdentification.h"
#include "viewmodels/download/TripListRow.h"

namespace odrik::cli {
namespace {

// The names the user gives, as the trips get them: cut to the width of a name field first (what the
// database keeps, so that the next run finds it again), then a known vehicle or driver in the list's
// own spelling (found ignoring case), an unknown one created first; on a dry run nothing is
// created. An empty name creates nothing and leaves the trips without one. Nothing when a record
// could not be created (reported): the trips must not be stored under a name no record has.
class Naming {
public:
    Naming(TripIdentification& identification, ProgramContext& program, bool dryRun)
        : identification_(identification), program_(program), dryRun_(dryRun) {}

    std::optional<std::string> Vehicle(const std::string& typed, const std::string& vin) {
        const std::string name = CutToWidth(typed, width::kName);
        if (name.empty()) return name;
        if (identification_.SelectVehicleNamed(name) || dryRun_) return Chosen(Kind::Vehicle, name);
        if (!identification_.NewVehicle(vin, name, 0)) return Failed("vehicle", name);
        std::printf("New vehicle: %s\n", name.c_str());
        identification_.SelectVehicleNamed(name);
        return Chosen(Kind::Vehicle, name);
    }

    // A driver created here takes its name as its driver ID, made unique when another driver has it.
    std::optional<std::string> Driver(const std::string& typed) {
        const std::string name = CutToWidth(typed, width::kName);
        if (name.empty()) return name;
        if (identification_.SelectDriverNamed(name) || dryRun_) return Chosen(Kind::Driver, name);
        if (!identification_.NewDriver(UniqueDriverId(program_.drivers(), name), name)) return Failed("driver", name);
        std::printf("New driver: %s\n", name.c_str());
        identification_.SelectDriverNamed(name);
        return Chosen(Kind::Driver, name);
    }

private:
    enum class Kind { Vehicle, Driver };

    std::string Chosen(Kind kind, const std::string& name) const {
        const bool vehicle = kind == Kind::Vehicle;
        const auto selection = vehicle ? identification_.VehicleSelection() : identification_.DriverSelection();
        const auto& choices = vehicle ? identification_.VehicleChoices() : identification_.DriverChoices();
        return selection ? choices[*selection] : name;
    }

    static std::optional<std::string> Failed(const char* kind, const std::string& name) {
        std::fprintf(stderr, "odrik-cli: the %s \"%s\" could not be created; nothing was stored\n", kind, name.c_str());
        return std::nullopt;
    }

    TripIdentification& identification_;
    ProgramContext& program_;
    bool dryRun_;
};

bool ReadAnswer(const std::string& prompt, std::string& answer) {
    std::printf("%s", prompt.c_str());
    std::fflush(stdout);
    return static_cast<bool>(std::getline(std::cin, answer));
}

// Asks for each trip's vehicle and driver; Enter keeps what the trip has. Stops asking at the end
// of the input, leaving the rest as they are. False when a record could not be created.
bool AskForNames(std::vector<TripRecord>& trips, Naming& naming) {
    for (size_t i = 0; i < trips.size(); ++i) {
        for (const std::string& line : IdentificationTexts(trips[i], i, trips.size()))
            std::printf("%s\n", line.c_str());
        std::string vehicle, driver, all;
        if (!ReadAnswer("Vehicle [" + trips[i].Vehicle + "]: ", vehicle)) return true;
        if (!ReadAnswer("Driver [" + trips[i].Driver + "]: ", driver)) return true;
        const std::optional<std::string> vehicleName =
            vehicle.empty() ? std::optional<std::string>(trips[i].Vehicle) : naming.Vehicle(vehicle, trips[i].vin);
        const std::optional<std::string> driverName =
            driver.empty() ? std::optional<std::string>(trips[i].Driver) : naming.Driver(driver);
        if (!vehicleName || !driverName) return false;
        const bool toAll = ReadAnswer("Apply to all trips? [y/N]: ", all) && (all == "y" || all == "Y");
        const size_t first = toAll ? 0 : i;
        const size_t last = toAll ? trips.size() : i + 1;
        for (size_t j = first; j < last; ++j) {
            if (!vehicle.empty()) trips[j].Vehicle = *vehicleName;
            if (!driver.empty()) trips[j].Driver = *driverName;
        }
        if (toAll) return true;
    }
    return true;
}

// False when a vehicle or driver could not be created (reported).
bool NameTrips(ProgramContext& program, std::vector<TripRecord>& trips, const TripRunOptions& options) {
    int32_t vehicleCounter = 0;
    TripIdentification identification(trips,
                                      {program.database(), program.vehicles(), program.drivers(), vehicleCounter, {}});
    Naming naming(identification, program, options.dryRun);
    if (!options.hasVehicle && !options.hasDriver) {
        return !isatty(STDIN_FILENO) || AskForNames(trips, naming);
    }
    const std::optional<std::string> vehicle =
        options.hasVehicle ? naming.Vehicle(options.vehicle, trips.front().vin) : std::optional<std::string>("");
    const std::optional<std::string> driver =
        options.hasDriver ? naming.Driver(options.driver) : std::optional<std::string>("");
    if (!vehicle || !driver) return false;
    for (TripRecord& trip : trips) {
        if (options.hasVehicle) trip.Vehicle = *vehicle;
        if (options.hasDriver) trip.Driver = *driver;
    }
    return true;
}

void PrintTrips(const std::vector<TripListRow>& rows, bool csv) {
    std::vector<std::string> headings = TripListHeadings();
    headings.erase(headings.begin() + kSequenceColumn);  // a hidden column
    TableOutput table(headings, csv);
    for (const TripListRow& row : rows) {
        std::vector<std::string> cells(row.cells.begin(), row.cells.end());
        cells.erase(cells.begin() + kSequenceColumn);
        table.AddRow(std::move(cells));
    }
    table.Print();
}

}  // namespace

const char* const kTripRunOptionsUsage = "[--vehicle NAME] [--driver NAME] [--dry-run] [--csv]";

TripRunOptions TakeTripRunOptions(CliArgs& args) {
    TripRunOptions options;
    options.hasVehicle = args.TakeOption("--vehicle", options.vehicle);
    options.hasDriver = args.TakeOption("--driver", options.driver);
    options.dryRun = args.TakeFlag("--dry-run");
    options.csv = args.TakeFlag("--csv");
    return options;
}

bool ReadyForTrips(ProgramContext& program) {
    if (!program.database().IsOpen(DbConnection::Trip)) return false;  // reported at start-up
    if (!program.database().ConfirmWritable()) return false;
    if (program.pids().empty()) {
        std::fprintf(stderr, "odrik-cli: the PID catalogue is empty, so no sample can be decoded\n");
        return false;
    }
    return true;
}

int NameListAndStore(ProgramContext& program, DownloadSession& session, const TripRunOptions& options) {
    session.WaitUntilSettled();
    if (session.State() != SessionState::Identifying) return kExitFailed;  // no trip found (reported)

    const bool named = NameTrips(program, session.Records(), options);
    session.FinishIdentification();
    if (!named) return kExitFailed;
    PrintTrips(MakeTripListRows(session.Rows()), options.csv);
    if (options.dryRun) {
        std::printf("Dry run: nothing stored.\n");
        return kExitOk;
    }

    session.Save();
    session.WaitUntilSettled();
    const size_t failed = session.FailedStores();
    // Counted as stored, not as decoded: a trip another run stored meanwhile is one stored before.
    std::printf("Saved %zu new trips; %zu were stored before.\n", session.InsertedStores(), session.RenamedStores());
    if (failed > 0) {
        std::fprintf(stderr, "odrik-cli: %zu trips could not be stored\n", failed);
        return kExitFailed;
    }
    // A trip stored without its continuation was told as it was stored; the run did not bring it all.
    return session.IncompleteStores() > 0 ? kExitFailed : kExitOk;
}

}  // namespace odrik::cli
