/*
 * Builds the Set Parameter dialog around a SetParameterModel. The model owns the PID table and its
 * ticks, and a TextTableView shows and edits that table; after each change made through the model,
 * ShowTicks makes the view repaint. On opening, a device job reads the logged PIDs and hands them
 * to the model. Save asks the model for the ticked set, which may come back empty, and otherwise
 * writes that set on a second job.
 */
#include "gui/setup/CSetupPidSetDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {

CSetupPidSetDlg::CSetupPidSetDlg(const PidCatalogue& catalogue, DeviceLink& link, Reporter& reporter, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kSetParameter), parent), model_(catalogue) {
    resize(560, 560);
    auto* layout = new QVBoxLayout(this);
    list_ = new TextTableView(model_.table(), MessageText(text::kParameters), this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->EnableEditing(&model_);
    layout->addWidget(list_, 1);
    layout->addWidget(busyLine());
    QBoxLayout* buttons = ButtonRow();
    QPushButton* selectAll = AddButton(MessageText(kSelectAllMessage), buttons);
    QPushButton* deselectAll = AddButton(MessageText(kDeselectAllMessage), buttons);
    save_ = AddButton(MessageText(kSaveRecordMessage), buttons);
    QPushButton* cancel = AddButton(MessageText(kCancelMessage), buttons);
    layout->addLayout(buttons);
    connect(selectAll, &QPushButton::clicked, this, [this] {
        // SelectAll and DeselectAll change only the model; the view shows the new ticks only after
        // ShowTicks.
        model_.SelectAll();
        ShowTicks();
    });
    connect(deselectAll, &QPushButton::clicked, this, [this] {
        model_.DeselectAll();
        ShowTicks();
    });
    connect(save_, &QPushButton::clicked, this, &CSetupPidSetDlg::Save);
    connect(cancel, &QPushButton::clicked, this, &CSetupPidSetDlg::reject);
    // A fixed PID that ticked itself again becomes the selected, focused row.
    connect(list_->textModel(), &QAbstractItemModel::dataChanged, this, [this] {
        if (const auto row = model_.fixedRowTouched()) {
            list_->SelectTableRow(*row);
            list_->setFocus();
        }
    });
    // The worker lambda captures only the link. The result lambda gets an optional set, which may
    // be empty, and leaves it to the model to decide what that means for the ticks.
    job().Start([&link](Reporter& said, std::stop_token) { return vm::ReadLoggedPids(link, said); },
                [this](const std::optional<LoggedPids>& logged) {
                    model_.ShowLogged(logged);
                    ShowTicks();
                });
}

// Tells the table model that its cells may all have changed, so every check box is redrawn from
// the model's current state.
void CSetupPidSetDlg::ShowTicks() { list_->textModel()->CellsChanged(); }

void CSetupPidSetDlg::Save() {
    // PidsToSave may report through reporter_ and return nothing. ShowTicks runs before the early
    // return, so the view matches the model either way.
    const auto pids = model_.PidsToSave(reporter_);
    ShowTicks();
    if (!pids) return;
    // The ticked set is copied into the job, so ticks changed later don't alter what is written.
    // The result is ignored and the dialog stays open.
    job().Start([&link = link_, pids = *pids](Reporter& said,
                                              std::stop_token) { return vm::WriteLoggedPids(link, said, pids); },
                [](bool) {});
}

}  // namespace odrik::gui
