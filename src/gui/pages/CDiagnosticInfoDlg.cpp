/*
 * Builds the diagnostic detail dialog around a DiagnosticDetailModel it owns: a trip selector row,
 * three TextTableView tabs that each show one table of the model, and Delete, Print and Exit
 * buttons. Choosing a trip moves the model's current trip and then redraws every list. Delete asks
 * the user first and redraws only when the model reports that something was removed. ShowTab keeps
 * Delete disabled on the readiness tab, and Print hands a report of the current trip's tables to
 * the ReportRunner.
 */
#include "gui/pages/CDiagnosticInfoDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/reports/ReportRunner.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

CDiagnosticInfoDlg::CDiagnosticInfoDlg(ProgramContext& program, std::vector<TripRecord>& trips, size_t current,
                                       QWidget* parent)
    : QDialog(parent), model_(program, trips, current), reports_(new ReportRunner(program, this)) {
    setObjectName(QStringLiteral("diagnosticInfo"));
    setWindowTitle(MessageText(text::kDiagnosticInfo));
    resize(980, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto* selectorRow = new QHBoxLayout;
    auto* tripLabel = new QLabel(MessageText(text::kTrip), this);
    tripSelector_ = new QComboBox(this);
    // The items follow the order of TripNumbers, so a combo index is used directly as the model's
    // trip index, both here and in ChooseTrip.
    for (const std::string& number : model_.TripNumbers()) tripSelector_->addItem(ToQt(number));
    // The index is taken from the model rather than from the constructor argument, so the selector
    // matches what the model treats as current.
    tripSelector_->setCurrentIndex(static_cast<int>(model_.current()));
    tripSelector_->setAccessibleName(MessageText(text::kTrip));
    tripSelector_->setMinimumWidth(80);
    tripLabel->setBuddy(tripSelector_);
    // This count is built once from tripCount and is not updated by Refresh.
    auto* count = new QLabel(ToQt(MsgWith(text::kOfCount, {std::to_string(model_.tripCount())})), this);
    selectorRow->addWidget(tripLabel);
    selectorRow->addWidget(tripSelector_);
    selectorRow->addWidget(count);
    selectorRow->addStretch(1);
    layout->addLayout(selectorRow);

    tabs_ = new QTabWidget(this);
    // The order of this array fixes the tab indices. They must match the model's kReadinessTab,
    // kTroubleTab and kFreezeFrameTab, which ShowTab and DeleteShownList compare against and which
    // the header's list(tab) uses to index lists_.
    const std::pair<const vm::TextTable*, QString> pages[] = {
        {&model_.readiness(), MessageText(text::kImReadiness)},
        {&model_.trouble(), MessageText(text::kTrouble)},
        {&model_.freezeFrames(), MessageText(text::kFreezeFrame)}};
    for (const auto& [table, caption] : pages) {
        auto* list = new TextTableView(*table, caption, tabs_);
        // lists_ keeps the views in tab order so that Refresh can redraw all three together.
        lists_.push_back(list);
        tabs_->addTab(list, caption);
    }
    layout->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout;
    delete_ = new QPushButton(MessageText(kDeleteMessage), this);
    print_ = new QPushButton(MessageText(kPrintMessage), this);
    print_->setObjectName(QStringLiteral("printButton"));
    auto* exit = new QPushButton(MessageText(text::kExit), this);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(print_);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, not on the setCurrentIndex above, so building the
    // dialog never calls ChooseTrip.
    connect(tripSelector_, &QComboBox::activated, this, &CDiagnosticInfoDlg::ChooseTrip);
    connect(tabs_, &QTabWidget::currentChanged, this, &CDiagnosticInfoDlg::ShowTab);
    connect(delete_, &QPushButton::clicked, this, &CDiagnosticInfoDlg::DeleteShownList);
    // Exit accepts; whether anything was deleted is read from the model through changed(), however
    // the dialog closes.
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(print_, &QPushButton::clicked, this, &CDiagnosticInfoDlg::Print);
    // The tabs were added before currentChanged was connected, so this explicit call is what first
    // disables Delete for the readiness tab.
    ShowTab(vm::DiagnosticDetailModel::kReadinessTab);
    tabs_->setFocus();
}

void CDiagnosticInfoDlg::ChooseTrip(int index) {
    // The combo reports -1 when it has no current item; that index is ignored.
    if (index < 0) return;
    model_.SetCurrent(static_cast<size_t>(index));
    // Every view is redrawn so that all three tabs follow the trip now current in the model.
    Refresh();
}

void CDiagnosticInfoDlg::ShowTab(int tab) {
    // The readiness words belong to the trip's header; only the frame lists can be deleted.
    delete_->setEnabled(tab != vm::DiagnosticDetailModel::kReadinessTab);
}

void CDiagnosticInfoDlg::DeleteShownList() {
    const bool trouble = tabs_->currentIndex() == vm::DiagnosticDetailModel::kTroubleTab;
    // DeleteShownList is public and can be called while the readiness tab is shown even though its
    // button is disabled; it returns here then.
    if (!trouble && tabs_->currentIndex() != vm::DiagnosticDetailModel::kFreezeFrameTab) return;
    const QString question =
        ToQt(MsgWith(trouble ? text::kDeleteTroubleCodesQuestion : text::kDeleteFreezeFramesQuestion,
                     {std::to_string(model_.current() + 1)}));
    // Any answer other than Yes, including closing the box, leaves the trip untouched.
    if (QMessageBox::question(this, windowTitle(), question) != QMessageBox::Yes) return;
    // The lists are redrawn only when the model reports a deletion.
    if (trouble ? model_.DeleteTroubleCodes() : model_.DeleteFreezeFrames()) Refresh();
}

void CDiagnosticInfoDlg::Print() {
    // The report is built from the tables as they are at the moment of the click.
    reports_->Print(
        vm::DiagnosticDetailReport(model_.currentTrip(), model_.readiness(), model_.trouble(), model_.freezeFrames()));
}

void CDiagnosticInfoDlg::Refresh() {
    for (TextTableView* list : lists_) list->Refresh();
}

}  // namespace odrik::gui
