/*
 * Wraps a ListPage over the diagnostic model and opens a modal detail dialog on a trip of it. The
 * model is told each time the page is shown, before the rows are drawn. The detail dialog works on
 * the model's detailTrips list, and a change made inside it makes the list search again.
 */
#include "gui/setup/DiagnosticPage.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/setup/CDiagnosticInfoDlg.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

DiagnosticPage::DiagnosticPage(vm::DiagnosticModel& model, QWidget* parent)
    : QWidget(parent), model_(model), listPage_(new ListPage(model, MessageText(text::kDiagnosticTrips), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listPage_);
    // activated fires on a double click or on Enter.
    connect(listPage_->list(), &QAbstractItemView::activated, this, [this] { OpenDetail(); });
}

void DiagnosticPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The model hears first, so the rows drawn next reflect it.
    model_.Displayed();
    listPage_->ShowRows();
}

void DiagnosticPage::OpenDetail() {
    const QModelIndex current = listPage_->list()->currentIndex();
    // With no current row the index is invalid and nothing opens; a row opens on the readiness
    // tab.
    if (current.isValid()) OpenDetail(static_cast<size_t>(current.row()), vm::DiagnosticDetailModel::kReadinessTab);
}

void DiagnosticPage::OpenDetail(size_t row, int tab) {
    // Guards the index into detailTrips: a row past its end opens nothing.
    if (row >= model_.detailTrips().size()) return;
    CDiagnosticInfoDlg dialog(model_.program(), model_.detailTrips(), row, this);
    dialog.tabs()->setCurrentIndex(tab);
    // The dialog lives on the stack, so the pointer is valid only until this call returns.
    emit detailOpened(&dialog);
    dialog.exec();
    // The list is searched again only when the dialog reports a change.
    if (dialog.changed()) listPage_->Search();
}

}  // namespace odrik::gui
