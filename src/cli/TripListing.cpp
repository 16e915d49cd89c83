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
#include "viewmodels/download/TripIdentification.h"
#include "viewmodels/download/TripListRow.h"

namespace odrik::cli {
namespace {

// The names the user gives, as the trips get them: a known vehicle or driver in the list's own
// spelling (found ignoring case), an unknown one created first; on a dry run nothing is created.
class Naming {
public:
    Naming(TripIdentification& identification, bool dryRun) : identification_(identification), dryRun_(dryRun) {}

    std::string Vehicle(const std::string& name, const std::string& vin) {
        if (!identification_.SelectVehicleNamed(name) && !dryRun_) {
            if (identification_.NewVehicle(vin, name, 0)) std::printf("New vehicle: %s\n", name.c_str());
            identification_.SelectVehicleNamed(name);
        }
        return Chosen(identification_.VehicleChoices(), identification_.VehicleSelection(), name);
    }

    // A driver created here takes its name as its driver ID.
    std::string Driver(const std::string& name) {
        if (!identification_.SelectDriverNamed(name) && !dryRun_) {
            if (identification_.NewDriver(name, name)) std::printf("New driver: %s\n", name.c_str());
            identification_.SelectDriverNamed(name);
        }
        return Chosen(identification_.DriverChoices(), identification_.DriverSelection(), name);
    }

private:
    static std::string Chosen(const std::vector<std::string>& choices, std::optional<size_t> selection,
                              const std::string& typed) {
        return selection ? choices[*selection] : CutToWidth(typed, width::kName);
    }

    TripIdentification& identification_;
    bool dryRun_;
};

bool ReadAnswer(const std::string& prompt, std::string& answer) {
    std::printf("%s", prompt.c_str());
    std::fflush(stdout);
    return static_cast<bool>(std::getline(std::cin, answer));
}

// Asks for each trip's vehicle and driver; Enter keeps what the trip has. Stops asking at the end
// of the input, leaving the rest as they are.
void AskForNames(std::vector<TripRecord>& trips, Naming& naming) {
    for (size_t i = 0; i < trips.size(); ++i) {
        for (const std::string& line : IdentificationTexts(trips[i], i, trips.size())) std::printf("%s\n", line.c_str());
        std::string vehicle, driver, all;
        if (!ReadAnswer("Vehicle [" + trips[i].Vehicle + "]: ", vehicle)) return;
        if (!ReadAnswer("Driver [" + trips[i].Driver + "]: ", driver)) return;
        if (!vehicle.empty()) vehicle = naming.Vehicle(vehicle, trips[i].vin);
        if (!driver.empty()) driver = naming.Driver(driver);
        const bool toAll = ReadAnswer("Apply to all trips? [y/N]: ", all) && (all == "y" || all == "Y");
        const size_t first = toAll ? 0 : i;
        const size_t last = toAll ? trips.size() : i + 1;
        for (size_t j = first; j < last; ++j) {
            if (!vehicle.empty()) trips[j].Vehicle = vehicle;
            if (!driver.empty()) trips[j].Driver = driver;
        }
        if (toAll) return;
    }
}

void NameTrips(ProgramContext& program, std::vector<TripRecord>& trips, const TripRunOptions& options) {
    int32_t vehicleCounter = 0;
    TripIdentification identification(
        trips, {program.database(), program.vehicles(), program.drivers(), vehicleCounter, {}});
    Naming naming(identification, options.dryRun);
    if (!options.hasVehicle && !options.hasDriver) {
        if (isatty(STDIN_FILENO)) AskForNames(trips, naming);
        return;
    }
    const std::string vehicle = options.hasVehicle ? naming.Vehicle(options.vehicle, trips.front().vin) : "";
    const std::string driver = options.hasDriver ? naming.Driver(options.driver) : "";
    for (TripRecord& trip : trips) {
        if (options.hasVehicle) trip.Vehicle = vehicle;
        if (options.hasDriver) trip.Driver = driver;
    }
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
    if (program.pids().empty()) {
        std::fprintf(stderr, "odrik-cli: the PID catalogue is empty, so no sample can be decoded\n");
        return false;
    }
    return true;
}

int NameListAndStore(ProgramContext& program, DownloadSession& session, const TripRunOptions& options) {
    session.WaitUntilSettled();
    if (session.State() != SessionState::Identifying) return kExitFailed;  // no trip found (reported)

    NameTrips(program, session.Records(), options);
    session.FinishIdentification();
    PrintTrips(MakeTripListRows(session.Rows()), options.csv);
    if (options.dryRun) {
        std::printf("Dry run: nothing stored.\n");
        return kExitOk;
    }

    size_t stored = 0;
    for (const TripRecord& trip : session.Records()) stored += trip.ID > 0 ? 1 : 0;
    session.Save();
    session.WaitUntilSettled();
    const size_t failed = session.FailedStores();
    std::printf("Saved %zu new trips; %zu were stored before.\n", session.Records().size() - stored - failed, stored);
    if (failed > 0) {
        std::fprintf(stderr, "odrik-cli: %zu trips could not be stored\n", failed);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace odrik::cli
