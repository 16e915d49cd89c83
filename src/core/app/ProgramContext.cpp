/*
 * Keeps the home folder, reporter and database; Start reads the settings, then opens both
 * databases.
 */
#include "core/app/ProgramContext.h"

#include "core/app/LanguageId.h"

namespace odrik {

ProgramContext::ProgramContext(HomeFolder home, Reporter& reporter)
    : home_(std::move(home)), reporter_(reporter), database_(reporter) {}

void ProgramContext::Start() {
    settings_ = ReadSettings(home_.ConfigPath(), GetLanguageId(home_.ConfigPath()));
    // The settings must be read first, because the catalogue file's name comes from them.
    database_.OpenCatalogueDatabase(home_.CataloguePath(settings_.catalogueFile));
    database_.OpenTripDatabase(home_.TripDatabasePath());
}

}  // namespace odrik
