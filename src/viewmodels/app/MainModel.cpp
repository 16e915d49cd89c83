#include "viewmodels/app/MainModel.h"

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/ConnectionTitle.h"
#include "viewmodels/app/PageDates.h"

namespace odrik::vm {

namespace {
constexpr int kMsgDemoTitle = 2400;
constexpr int kMsgDatesNotKept = 2405;
constexpr int kMsgHelpNotOpened = 2408;
}  // namespace

MainModel::MainModel(ProgramContext& program, DateRange dates)
    : program_(program),
      home_(program, dates),
      tripLog_(program, dates),
      diagnostic_(program, dates),
      activityLog_(program, dates),
      fuelEntry_(program, dates),
      // A trend wants months: the scorecard opens on the twelve months up to the pages' last day.
      scorecard_(program, {TrendStart(dates.to), dates.to}) {}

void MainModel::ScorecardShown() {
    if (scorecardSearched_) return;
    scorecardSearched_ = true;
    scorecard_.Search();
}

std::string MainModel::Company() const {
    return demo_ ? MsgWith(kMsgDemoTitle, {program_.settings().company}) : program_.settings().company;
}

std::string MainModel::Title(bool connected) const { return ConnectionTitle(Company(), connected); }

std::string MainModel::HidTitle(bool present) const { return HidConnectionTitle(Company(), present); }

std::string MainModel::HelpPath() const { return program_.home().HelpPath(program_.settings().helpFile); }

std::string MainModel::HelpNotOpened() const { return MsgWith(kMsgHelpNotOpened, {HelpPath()}); }

void MainModel::ShareDates(DateRange dates, const ListPageModel* searched) {
    for (TripListPage* page : {static_cast<TripListPage*>(&home_), static_cast<TripListPage*>(&tripLog_),
                               static_cast<TripListPage*>(&diagnostic_)}) {
        page->filters().from = dates.from;
        page->filters().to = dates.to;
        if (page != searched) page->SearchNowOrWhenShown();
    }
    // Said once a run: a settings file that cannot be written costs only the memory of the range.
    if (!RememberDates(program_, dates) && !rememberFailureReported_) {
        rememberFailureReported_ = true;
        program_.reporter().ShowMessage(MsgWith(kMsgDatesNotKept, {program_.home().ConfigPath()}));
    }
}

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
    scorecard_.RefillFilters();
    if (filtersRefilled) filtersRefilled();
}

void MainModel::ShowUnits() {
    for (ListPageModel* page : std::initializer_list<ListPageModel*>{&home_, &tripLog_, &diagnostic_, &activityLog_,
                                                                     &fuelEntry_, &scorecard_}) {
        page->ShowUnits();
    }
}

}  // namespace odrik::vm
