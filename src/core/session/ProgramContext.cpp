#include "core/session/ProgramContext.h"

#include "core/app/LanguageId.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/database/CatalogueLoading.h"

namespace odrik {

ProgramContext::ProgramContext(HomeFolder home, Reporter& reporter)
    : home_(std::move(home)), reporter_(reporter), database_(reporter) {}

void ProgramContext::Start() {
    settings_ = ReadSettings(home_.ConfigPath(), GetLanguageId(home_.ConfigPath()));
    if (!settings_.unusedKeys.empty()) {
        std::string keys;
        for (const std::string& key : settings_.unusedKeys) keys += (keys.empty() ? "" : ", ") + key;
        reporter_.ShowMessage(MsgWith(kMsgSettingsNotUsed, {home_.ConfigPath(), keys}));
    }
    database_.OpenCatalogueDatabase(home_.CataloguePath(settings_.catalogueFile));
    LoadDtcCatalogue(database_, dtcs_);
    LoadBusTypes(database_, busTypes_);
    LoadPidCatalogue(database_, pids_);
    database_.OpenTripDatabase(home_.TripDatabasePath());
    const bool drivers = LoadDrivers(database_, drivers_);
    const bool vehicles = LoadVehicles(database_, vehicles_);
    const bool devices = LoadDevices(database_, devices_);
    tripListsLoaded_ = drivers && vehicles && devices;
}

}  // namespace odrik
