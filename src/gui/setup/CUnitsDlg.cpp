/*
 * Builds the units dialog: two radio buttons that both mirror one choice held by UnitsDialogModel,
 * with Save and Cancel below. Each click goes to the model first, and the buttons are then redrawn
 * from it, so the widgets never keep a state of their own. Every way of closing passes through
 * done(), where the model tries to write the choice and decides whether the dialog may go.
 */
#include "gui/setup/CUnitsDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/setup/DeviceDialog.h"
#include "gui/setup/SettingFields.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kImperialMessage = 2303;

}  // namespace

CUnitsDlg::CUnitsDlg(AppSettings& settings, Reporter& reporter, QWidget* parent)
    : QDialog(parent), model_(settings), reporter_(reporter) {
    setWindowTitle(MessageText(text::kUnits));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(MessageText(text::kUnits), this);
    auto* choices = new QVBoxLayout(group);
    metric_ = new QRadioButton(MessageText(text::kMetric), group);
    // Odrik.ini keeps Metric=0 for this choice; it is the imperial system, whatever it was once called.
    si_ = new QRadioButton(MessageText(kImperialMessage), group);
    for (QAbstractButton* choice : {metric_, si_}) {
        // Every click inverts the choice, also a click on the one already selected.
        choice->setAutoExclusive(false);
        // Named by its caption, so tests can find each choice by the text it shows.
        choice->setObjectName(choice->text());
        choices->addWidget(choice);
        // Qt has already toggled the clicked button by itself; ShowChoice then overwrites both
        // buttons from the model, so they always show opposite states.
        connect(choice, &QAbstractButton::clicked, this, [this] {
            model_.Click();
            ShowChoice();
        });
    }
    layout->addWidget(group);
    QBoxLayout* row = ButtonRow();
    QPushButton* save = SettingButton(kSaveRecordMessage, row, this);
    save->setDefault(true);
    QPushButton* cancel = SettingButton(kCancelMessage, row, this);
    layout->addLayout(row);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The buttons start from the choice the model read from the settings.
    ShowChoice();
}

void CUnitsDlg::ShowChoice() {
    // Both calls are needed: with auto-exclusivity off, checking one button does not uncheck the
    // other.
    metric_->setChecked(model_.MetricSelected());
    si_->setChecked(!model_.MetricSelected());
}

void CUnitsDlg::done(int result) {
    // Close runs on Save, Cancel and Escape alike. Only a failed Close on Save keeps the dialog
    // open; a failed Close on Cancel still closes.
    if (!model_.Close(reporter_) && result == QDialog::Accepted) return;
    QDialog::done(result);
}

}  // namespace odrik::gui
