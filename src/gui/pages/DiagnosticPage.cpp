/*
 * Puts the diagnostic trips ListPage and a CodeHistoryView on two tabs. The page owns the
 * CodeHistoryModel, and the history view holds a reference to it. Activating a trip and asking for
 * a code's first trip both end in OpenDetailOf, which runs the detail dialog modally and searches
 * the trip list again when the dialog reports a change.
 */
#include "gui/pages/DiagnosticPage.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/pages/CDiagnosticInfoDlg.h"
#include "gui/pages/CodeHistoryView.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

namespace {
constexpr int kHistoryCaption = 2812;
}

DiagnosticPage::DiagnosticPage(vm::DiagnosticModel& model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      historyModel_(std::make_unique<vm::CodeHistoryModel>(model.program())),
      tabs_(new QTabWidget(this)),
      listPage_(new ListPage(model, MessageText(text::kDiagnosticTrips), this)),
      history_(new CodeHistoryView(*historyModel_, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_->setObjectName(QStringLiteral("diagnosticTabs"));
    tabs_->setDocumentMode(true);
    tabs_->addTab(listPage_, MessageText(text::kDiagnosticTrips));
    tabs_->addTab(history_, MessageText(kHistoryCaption));
    layout->addWidget(tabs_);
    connect(listPage_->list(), &QAbstractItemView::activated, this, [this] { OpenDetail(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // The history is read only when its tab becomes current, not while the trips tab is in
        // use.
        if (tabs_->widget(index) == history_) history_->Refresh();
    });
    connect(history_, &CodeHistoryView::firstTripRequested, this, [this](size_t row) {
        // This one-element vector lives only in the lambda, so the dialog works on that single
        // trip and not on model_.detailTrips().
        std::vector<TripRecord> trips(1);
        // When ReadFirstTrip fails, no dialog opens.
        if (historyModel_->ReadFirstTrip(row, trips[0])) {
            OpenDetailOf(trips, 0, vm::DiagnosticDetailModel::kTroubleTab);
            // The history is read again after the dialog, because a deletion there can change the
            // codes it lists.
            history_->Refresh();
        }
    });
}

void DiagnosticPage::ShowHistory() {
    // setCurrentWidget emits currentChanged, which already refreshes the history; when its tab is
    // already current no signal fires, so it is refreshed here directly.
    if (tabs_->currentWidget() == history_) {
        history_->Refresh();
    } else {
        tabs_->setCurrentWidget(history_);
    }
}

void DiagnosticPage::OpenDetail() {
    if (const std::optional<size_t> row = listPage_->list()->CurrentRow())
        OpenDetail(*row, vm::DiagnosticDetailModel::kReadinessTab);
}

void DiagnosticPage::OpenDetail(size_t row, int tab) {
    // Rows outside the detail trips open nothing.
    if (row >= model_.detailTrips().size()) return;
    OpenDetailOf(model_.detailTrips(), row, tab);
}

void DiagnosticPage::OpenDetailOf(std::vector<TripRecord>& trips, size_t row, int tab) {
    // The dialog lives on the stack and gets the trips by reference, so its deletions act on the
    // caller's vector.
    CDiagnosticInfoDlg dialog(model_.program(), trips, row, this);
    dialog.tabs()->setCurrentIndex(tab);
    // The signal is emitted before exec so that connected code can reach the dialog while it is
    // open.
    emit detailOpened(&dialog);
    dialog.exec();
    if (dialog.changed()) listPage_->Search();
}

}  // namespace odrik::gui
