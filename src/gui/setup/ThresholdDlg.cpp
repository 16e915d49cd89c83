/*
 * Threshold dialog for braking or acceleration. The model supplies the title, the two captions,
 * the current values and the unit; the dialog shows them in two text fields and hands the raw
 * texts back to the model on OK. Parsing, checking and storing belong to the model, which reports
 * any problem through the Reporter.
 */
#include "gui/setup/ThresholdDlg.h"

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

ThresholdDlg::ThresholdDlg(AppSettings& settings, vm::ThresholdDialogModel::Kind kind, Reporter& reporter,
                           QWidget* parent)
    : QDialog(parent), model_(settings, kind), reporter_(reporter) {
    setWindowTitle(ToQt(model_.Title()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const auto captions = model_.Captions();
    // Exactly two rows, matching the two slots of fields_; captions and Fields are read at indexes
    // 0 and 1.
    for (int row = 0; row < 2; ++row) {
        const QString caption = ToQt(captions[static_cast<size_t>(row)]);
        QLineEdit* field = NumberField(caption, this);
        field->setText(ToQt(model_.Fields()[static_cast<size_t>(row)]));
        auto* label = new QLabel(caption, this);
        // The buddy lets the label's shortcut key move focus to its field.
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // Each row gets its own unit label showing the same unit text.
        grid->addWidget(new QLabel(ToQt(model_.UnitText()), this), row, 2);
        fields_[static_cast<size_t>(row)] = field;
    }
    layout->addLayout(grid);
    default_ = SettingButtons(
        this, layout, [this] { Ok(); },
        [this] {
            const auto defaults = model_.DefaultFields();
            for (size_t row = 0; row < 2; ++row) fields_[row]->setText(ToQt(defaults[row]));
        });
}

void ThresholdDlg::Ok() {
    // The dialog accepts only when the model reports success; otherwise it stays open with the
    // user's text unchanged.
    if (model_.Ok({FromQt(fields_[0]->text()), FromQt(fields_[1]->text())}, reporter_)) accept();
}

}  // namespace odrik::gui
