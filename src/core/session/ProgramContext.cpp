#include "core/session/ProgramContext.h"

#include "core/app/LanguageId.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/database/CatalogueLoading.h"

namespace odrik {

ProgramContext::ProgramContext(HomeFolder home, Reporter& reporter, std::string databaseOption)
    : home_(std::move(home)), reporter_(reporter), databaseOption_(std::move(databaseOption)), database_(reporter) {}

void ProgramContext::Start() {
    settings_ = ReadSettings(home_.ConfigPath(), GetLanguageId(home_.ConfigPath()));
    if (!settings_.unusedKeys.empty()) {
        std::string keys;
        for (const std::string& key : settings_.unusedKeys) keys += (keys.empty() ? "" : ", ") + key;
        reporter_.ShowMessage(MsgWith(kMsgSettingsNotUsed, {home_.ConfigPath(), keys}));
    }
    // A catalogue that cannot be opened is reported by the database; its lists stay empty and the
    // start goes on, so the trips can still be browsed.
    static_cast<void>(database_.OpenCatalogueDatabase(home_.CataloguePath(settings_.catalogueFile)));
    LoadDtcCatalogue(database_, dtcs_);
    LoadBusTypes(database_, busTypes_);
    LoadPidCatalogue(database_, pids_);
    std::string error;
    const auto choice = ChooseDatabase(settings_.databaseEngine, settings_.databaseConnection, databaseOption_,
                                       home_.TripDatabasePath(), error);
    databaseChosen_ = choice.has_value();
    // A refused choice opens nothing, not even the home folder's file: the user meant other trips.
    databaseChoice_ = choice.value_or(DatabaseChoice{SqlEngineKind::SQLite, home_.TripDatabasePath()});
    if (!databaseChosen_) {
        reporter_.ShowMessage(error);
        return;
    }
    // A failure is reported by the database; the pages offer RetryTripDatabase.
    static_cast<void>(OpenTripDatabase());
}

bool ProgramContext::OpenTripDatabase() {
    if (!database_.OpenTripDatabase(databaseChoice_)) return false;
    const bool drivers = LoadDrivers(database_, drivers_);
    const bool vehicles = LoadVehicles(database_, vehicles_);
    const bool devices = LoadDevices(database_, devices_);
    tripListsLoaded_ = drivers && vehicles && devices;
    return true;
}

bool ProgramContext::RetryTripDatabase() {
    if (database_.IsOpen(DbConnection::Trip)) return true;
    return databaseChosen_ && OpenTripDatabase();
}

}  // namespace odrik
