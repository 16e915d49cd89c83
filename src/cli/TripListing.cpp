#include "cli/TripListing.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliTextIds.h"
#include "cli/CommandOptions.h"
#include "cli/TableOutput.h"
#include "cli/UpkeepCommands.h"
#include "core/app/Messages.h"
#include "core/base/TextCompare.h"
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
        if (!identification_.NewVehicle(vin, name, 0)) return Failed(msg::kVehicleNotCreated, name);
        std::printf("%s\n", MsgWith(msg::kNewVehicle, {name}).c_str());
        identification_.SelectVehicleNamed(name);
        return Chosen(Kind::Vehicle, name);
    }

    // A driver created here takes its name as its driver ID, made unique when another driver has it.
    std::optional<std::string> Driver(const std::string& typed) {
        const std::string name = CutToWidth(typed, width::kName);
        if (name.empty()) return name;
        if (identification_.SelectDriverNamed(name) || dryRun_) return Chosen(Kind::Driver, name);
        if (!identification_.NewDriver(UniqueDriverId(program_.drivers(), name), name))
            return Failed(msg::kDriverNotCreated, name);
        std::printf("%s\n", MsgWith(msg::kNewDriver, {name}).c_str());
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

    static std::optional<std::string> Failed(int messageId, const std::string& name) {
        Say("odrik-cli: ", messageId, {name});
        return std::nullopt;
    }

    TripIdentification& identification_;
    ProgramContext& program_;
    bool dryRun_;
};

// Yes: "y" in the user's language (German "j"), or "y" as scripts written for English type it.
bool IsYes(const std::string& answer) {
    return !answer.empty() && (EqualIgnoringCase(answer, "y") || EqualIgnoringCase(answer, Msg(msg::kAnswerYes)));
}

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
        if (!ReadAnswer(MsgWith(msg::kAskVehicle, {trips[i].Vehicle}), vehicle)) return true;
        if (!ReadAnswer(MsgWith(msg::kAskDriver, {trips[i].Driver}), driver)) return true;
        const std::optional<std::string> vehicleName =
            vehicle.empty() ? std::optional<std::string>(trips[i].Vehicle) : naming.Vehicle(vehicle, trips[i].vin);
        const std::optional<std::string> driverName =
            driver.empty() ? std::optional<std::string>(trips[i].Driver) : naming.Driver(driver);
        if (!vehicleName || !driverName) return false;
        const bool toAll = ReadAnswer(Msg(msg::kAskApplyToAll), all) && IsYes(all);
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

// The names --vehicle and --driver give every trip of a run, as the records have them.
struct GivenNames {
    std::string vehicle;
    std::string driver;
};

// Finds or creates the records of --vehicle and --driver (a new vehicle with `vin`, that of the
// run's first trip). Nothing when a record could not be created (reported).
std::optional<GivenNames> FindGivenNames(ProgramContext& program, const std::string& vin,
                                         const TripRunOptions& options) {
    std::vector<TripRecord> none;
    int32_t vehicleCounter = 0;
    TripIdentification identification(none,
                                      {program.database(), program.vehicles(), program.drivers(), vehicleCounter, {}});
    Naming naming(identification, program, options.dryRun);
    const std::optional<std::string> vehicle =
        options.hasVehicle ? naming.Vehicle(options.vehicle, vin) : std::optional<std::string>("");
    const std::optional<std::string> driver =
        options.hasDriver ? naming.Driver(options.driver) : std::optional<std::string>("");
    if (!vehicle || !driver) return std::nullopt;
    return GivenNames{*vehicle, *driver};
}

void GiveNames(const GivenNames& names, const TripRunOptions& options, TripRecord& trip) {
    if (options.hasVehicle) trip.Vehicle = names.vehicle;
    if (options.hasDriver) trip.Driver = names.driver;
}

bool NamesGiven(const TripRunOptions& options) { return options.hasVehicle || options.hasDriver; }

// False when a vehicle or driver could not be created (reported).
bool NameTrips(ProgramContext& program, std::vector<TripRecord>& trips, const TripRunOptions& options) {
    if (!NamesGiven(options)) {
        if (!isatty(STDIN_FILENO)) return true;
        int32_t vehicleCounter = 0;
        TripIdentification identification(
            trips, {program.database(), program.vehicles(), program.drivers(), vehicleCounter, {}});
        Naming naming(identification, program, options.dryRun);
        return AskForNames(trips, naming);
    }
    const std::optional<GivenNames> names = FindGivenNames(program, trips.front().vin, options);
    if (!names) return false;
    for (TripRecord& trip : trips) GiveNames(*names, options, trip);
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

// What a save did ("Saved N new trips; M were stored before."), and the exit status it gives.
int ReportStores(ProgramContext& program, const DownloadSession& session) {
    const size_t failed = session.FailedStores();
    // Counted as stored, not as decoded: a trip another run stored meanwhile is one stored before.
    std::printf("%s\n", MsgWith(msg::kSaved,
                                {std::to_string(session.InsertedStores()), std::to_string(session.RenamedStores())})
                            .c_str());
    PrintWhatTheSavedTripsTell(program, session);
    if (failed > 0) {
        Say("odrik-cli: ", msg::kNotStored, {std::to_string(failed)});
        return kExitFailed;
    }
    // A trip stored without its continuation was told as it was stored; the run did not bring it all.
    return session.IncompleteStores() > 0 ? kExitFailed : kExitOk;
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
        Say("odrik-cli: ", msg::kCatalogueEmpty);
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
        std::printf("%s\n", Msg(msg::kDryRun).c_str());
        return kExitOk;
    }

    // The identification is finished, so the session is idle and the save starts.
    static_cast<void>(session.Save());
    session.WaitUntilSettled();
    return ReportStores(program, session);
}

int ImportTrips(ProgramContext& program, DownloadSession& session, const std::string& path,
                const TripRunOptions& options) {
    if (!NamesGiven(options) && isatty(STDIN_FILENO)) {
        // The user names the trips one by one, seeing each of them: the whole file is decoded first.
        if (!session.ImportFile(path)) return kExitFailed;
        return NameListAndStore(program, session, options);
    }
    // Names given (or none to ask for): each trip is named and stored as it is decoded.
    std::optional<GivenNames> names;
    bool namingFailed = false;
    const auto name = [&](TripRecord& trip) {
        if (!NamesGiven(options)) return true;
        if (!names) names = FindGivenNames(program, trip.vin, options);
        namingFailed = !names;
        if (names) GiveNames(*names, options, trip);
        return !namingFailed;
    };
    if (!session.ImportAndStoreFile(path, name, !options.dryRun)) return kExitFailed;
    session.WaitUntilSettled();
    if (namingFailed || session.Records().empty()) return kExitFailed;  // reported
    PrintTrips(MakeTripListRows(session.Rows()), options.csv);
    if (options.dryRun) {
        std::printf("%s\n", Msg(msg::kDryRun).c_str());
        return kExitOk;
    }
    return ReportStores(program, session);
}

}  // namespace odrik::cli
