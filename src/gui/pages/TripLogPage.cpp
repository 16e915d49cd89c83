/*
 * A stacked widget that keeps the trip list underneath and, once it is first needed, a detail view
 * over it. Activating a row asks the model for a detail position and switches to the detail view.
 * The detail view's back and tripsChanged signals return to the list and refresh it. A Delete
 * action on the list hands the selected rows to the model.
 */
#include "gui/pages/TripLogPage.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

TripLogPage::TripLogPage(vm::TripLogModel& model, QWidget* parent)
    : QStackedWidget(parent), model_(model), listPage_(new ListPage(model, MessageText(text::kTrips), this)) {
    addWidget(listPage_);
    TextTableView* list = listPage_->list();
    connect(list, &QAbstractItemView::activated, this, &TripLogPage::OpenDetail);
    auto* remove = new QAction(MessageText(kDeleteMessage), list);
    remove->setShortcut(QKeySequence::Delete);
    // WidgetShortcut keeps the Delete key bound to the focused list, so pressing Delete in a
    // filter field does not remove trips.
    remove->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(remove);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(remove, &QAction::triggered, this, &TripLogPage::DeleteSelected);
}

CTripInfoDlg* TripLogPage::detailView() {
    if (detail_) return detail_;
    detail_ = new CTripInfoDlg(model_.program(), this);
    addWidget(detail_);
    connect(detail_, &CTripInfoDlg::back, this, &TripLogPage::ShowList);
    connect(detail_, &CTripInfoDlg::tripsChanged, this, &TripLogPage::TripsChanged);
    // detail_ is cached after the first call, so this signal fires only once. It comes after the
    // page's own connections are made and before any trip is opened.
    emit detailViewMade(detail_);
    return detail_;
}

bool TripLogPage::detailShown() const { return detail_ && currentWidget() == detail_; }

void TripLogPage::OpenDetail() {
    const std::vector<size_t> selected = listPage_->list()->SelectedRows();
    // An empty selection is passed on as nullopt. When the model returns no position, the page
    // stays on the list.
    const auto position = model_.DetailPosition(selected.empty() ? std::nullopt : std::optional(selected.front()));
    if (!position) return;
    detailView()->Open(model_.detailTrips(), *position);
    setCurrentWidget(detail_);
    detail_->report()->tripBox()->setFocus();
}

void TripLogPage::DeleteSelected() {
    const size_t before = model_.trips().size();
    model_.DeleteTrips(listPage_->list()->SelectedRows());
    // A declined question leaves the list, and its selection, as it was.
    if (model_.trips().size() != before) listPage_->list()->Refresh();
}

void TripLogPage::TripsChanged() {
    // The model is updated first so that the refreshed list reads the current trips.
    model_.TripsChanged();
    listPage_->list()->Refresh();
}

void TripLogPage::ShowList() {
    setCurrentWidget(listPage_);
    listPage_->list()->setFocus();
}

}  // namespace odrik::gui
