#include "viewmodels/app/MainModel.h"

#include "core/app/Messages.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ConnectionTitle.h"

namespace odrik::vm {

namespace {
constexpr int kMsgDemoTitle = 2400;
}

MainModel::MainModel(ProgramContext& program, DateRange dates)
    : program_(program),
      home_(program, dates),
      tripLog_(program, dates),
      diagnostic_(program, dates),
      activityLog_(program, dates),
      fuelEntry_(program, dates) {}

std::string MainModel::Company() const {
    return demo_ ? MsgWith(kMsgDemoTitle, {program_.settings().company}) : program_.settings().company;
}

std::string MainModel::Title(bool connected) const { return ConnectionTitle(Company(), connected); }

std::string MainModel::HidTitle(bool present) const { return HidConnectionTitle(Company(), present); }

std::string MainModel::HelpPath() const { return program_.home().HelpPath(program_.settings().helpFile); }

void MainModel::RefreshPageFilters() {
    diagnostic_.RefillFilters();
    activityLog_.RefillFilters();
    tripLog_.RefillFilters();
    home_.RefillFilters();
    fuelEntry_.RefillFilters();
    if (filtersRefilled) filtersRefilled();
}

}  // namespace odrik::vm
