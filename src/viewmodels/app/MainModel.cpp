#include "viewmodels/app/MainModel.h"

#include "core/app/ProgramContext.h"
#include "core/device/PresenceMonitor.h"

namespace odrik::vm {

MainModel::MainModel(ProgramContext& program, int32_t today)
    : program_(program), home_(program, today), tripLog_(program, today) {}

std::string MainModel::Title(bool connected) const { return ConnectionTitle(program_.settings().company, connected); }

std::string MainModel::HelpPath() const { return program_.home().HelpPath(program_.settings().helpFile); }

void MainModel::RefreshPageFilters() {
    tripLog_.RefillFilters();
    home_.RefillFilters();
    if (filtersRefilled) filtersRefilled();
}

}  // namespace odrik::vm
