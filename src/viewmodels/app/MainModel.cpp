#include "viewmodels/app/MainModel.h"

#include "core/app/Messages.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ConnectionTitle.h"

namespace odrik::vm {

MainModel::MainModel(ProgramContext& program, DateRange dates)
    : program_(program),
      home_(program, dates),
      tripLog_(program, dates),
      diagnostic_(program, dates),
      activityLog_(program, dates),
      fuelEntry_(program, dates) {}

std::string MainModel::Title(bool connected) const { return ConnectionTitle(program_.settings().company, connected); }

std::string MainModel::HidTitle(bool present) const { return HidConnectionTitle(program_.settings().company, present); }

std::string MainModel::HelpPath() const { return program_.home().HelpPath(program_.settings().helpFile); }

std::string MainModel::DatabaseText() const {
    const CTripDatabase& database = program_.database();
    const DatabaseChoice& choice = program_.databaseChoice();
    if (choice.engine == SqlEngineKind::PostgreSQL) {
        // A server that never answered has no name from the server: the text says none rather than
        // the connection string, which may hold more than a host.
        const std::string where = database.IsOpen(DbConnection::Trip) ? database.TripLocation() : std::string("-");
        return MsgWith(2604, {where});
    }
    return MsgWith(2603, {choice.connection});
}

void MainModel::RefreshPageFilters() {
    diagnostic_.RefillFilters();
    activityLog_.RefillFilters();
    tripLog_.RefillFilters();
    home_.RefillFilters();
    fuelEntry_.RefillFilters();
    if (filtersRefilled) filtersRefilled();
}

}  // namespace odrik::vm
