#include "viewmodels/app/MainModel.h"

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

void MainModel::RefreshPageFilters() {
    diagnostic_.RefillFilters();
    activityLog_.RefillFilters();
    tripLog_.RefillFilters();
    home_.RefillFilters();
    fuelEntry_.RefillFilters();
    if (filtersRefilled) filtersRefilled();
}

void MainModel::ShowUnits() {
    for (ListPageModel* page :
         std::initializer_list<ListPageModel*>{&home_, &tripLog_, &diagnostic_, &activityLog_, &fuelEntry_}) {
        page->ShowUnits();
    }
}

}  // namespace odrik::vm
