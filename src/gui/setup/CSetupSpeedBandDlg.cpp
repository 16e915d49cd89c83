/*
 * Lays out the Set Speed Bands dialog over a SpeedBandDialogModel. There is one grid row per band
 * plus a closing Over the Top row; each row has a read-only From field, and only band rows have an
 * editable To field. The model holds the values. ShowFields copies them into all fields. Ok hands
 * the three To texts to the model, and only when the model takes them does it refresh and accept.
 */
#include "gui/setup/CSetupSpeedBandDlg.h"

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

CSetupSpeedBandDlg::CSetupSpeedBandDlg(AppSettings& settings, Reporter& reporter, QWidget* parent)
    : QDialog(parent), model_(settings), reporter_(reporter) {
    setWindowTitle(MessageText(text::kSetSpeedBands));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const QString unit = ToQt(model_.UnitText());
    const QStringList rows = {MessageText(text::kSpeedBand1Label), MessageText(text::kSpeedBand2Label),
                              MessageText(text::kSpeedBand3Label), MessageText(text::kOverTheTopLabel)};
    // rows holds four captions and each gets a From field; the row whose index equals kBands gets
    // no To field.
    for (int row = 0; row < rows.size(); ++row) {
        auto* caption = new QLabel(rows[row], this);
        grid->addWidget(caption, row, 0);
        QLineEdit* from = NumberField(ToQt(MsgWith(text::kBandFrom, {FromQt(WithoutColon(rows[row]))})), this);
        // From values come from the model, not from typing, so they are read-only and left out of
        // the tab order.
        from->setReadOnly(true);
        from->setFocusPolicy(Qt::NoFocus);
        from_[static_cast<size_t>(row)] = from;
        grid->addWidget(from, row, 1);
        grid->addWidget(new QLabel(unit, this), row, 2);
        // The Over the Top row has no upper bound, so its caption's buddy is the From field and
        // the To columns are skipped.
        if (row == static_cast<int>(vm::SpeedBandDialogModel::kBands)) {
            caption->setBuddy(from);
            continue;
        }
        grid->addWidget(new QLabel(MessageText(text::kToBetween), this), row, 3);
        QLineEdit* to = NumberField(ToQt(MsgWith(text::kBandTo, {FromQt(WithoutColon(rows[row]))})), this);
        to_[static_cast<size_t>(row)] = to;
        caption->setBuddy(to);
        grid->addWidget(to, row, 4);
        grid->addWidget(new QLabel(unit, this), row, 5);
    }
    layout->addLayout(grid);
    default_ = SettingButtons(
        this, layout, [this] { Ok(); },
        [this] {
            const auto defaults = model_.DefaultFields();
            // Default fills only the To fields; SettingButtons then runs Ok, which redraws the
            // From fields through ShowFields.
            for (size_t band = 0; band < defaults.size(); ++band) to_[band]->setText(ToQt(defaults[band]));
        });
    ShowFields();
}

void CSetupSpeedBandDlg::ShowFields() {
    for (size_t band = 0; band < to_.size(); ++band) to_[band]->setText(ToQt(model_.ToFields()[band]));
    const auto from = model_.FromFields();
    for (size_t row = 0; row < from_.size(); ++row) from_[row]->setText(ToQt(from[row]));
}

void CSetupSpeedBandDlg::Ok() {
    // The To texts go to the model in band order. If it refuses them, the dialog stays open with
    // the typed text untouched.
    if (!model_.Ok({FromQt(to_[0]->text()), FromQt(to_[1]->text()), FromQt(to_[2]->text())}, reporter_)) return;
    // Refreshes both columns from what the model now holds before closing.
    ShowFields();
    accept();
}

}  // namespace odrik::gui
