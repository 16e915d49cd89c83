/*
 * Holds the three dialogs that edit AppSettings: thresholds, speed bands and units. Each is built
 * over its own view model and reports through a Reporter. Local helpers make right-aligned number
 * fields and non-default buttons. SettingButtons wires OK, Default and Cancel for the threshold
 * and speed band dialogs, which check values in the model and accept only when it agrees. The
 * units dialog instead flips its choice on every click and decides in done whether closing may go
 * ahead.
 */
#include "gui/setup/CSetupThresholdDlg.h"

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
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

// Message ids given to MessageText for the Default button and for the imperial choice.
constexpr int kDefaultMessage = 250;
constexpr int kImperialMessage = 2303;

// Gives the field its caption as both accessible and object name, so it can be found by that text.
QLineEdit* NumberField(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(name);
    field->setObjectName(name);
    field->setMinimumWidth(110);
    field->setAlignment(Qt::AlignRight);
    return field;
}

QPushButton* Button(int message, QBoxLayout* row, QWidget* parent) {
    auto* button = new QPushButton(MessageText(message), parent);
    // The object name is the shown caption, so a button can be looked up by its text.
    button->setObjectName(button->text());
    // Not auto-default: Enter goes only to the button marked with setDefault, not to whichever
    // button last had focus.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// OK, Default and Cancel of a setting dialog; Default puts the defaults in, then acts as OK.
QPushButton* SettingButtons(QDialog* dialog, QBoxLayout* layout, const std::function<void()>& ok,
                            const std::function<void()>& putDefaults) {
    QBoxLayout* row = ButtonRow();
    QPushButton* okButton = Button(kOkMessage, row, dialog);
    okButton->setDefault(true);
    QPushButton* defaults = Button(kDefaultMessage, row, dialog);
    QPushButton* cancel = Button(kCancelMessage, row, dialog);
    layout->addLayout(row);
    QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
    // Captures both functions by value, because the references passed in don't outlive this call.
    QObject::connect(defaults, &QPushButton::clicked, dialog, [ok, putDefaults] {
        putDefaults();
        ok();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Returns the Default button, which the dialogs keep for defaultButton().
    return defaults;
}

}  // namespace

// ---- thresholds -------------------------------------------------------------------------------

CSetupThresholdDlg::CSetupThresholdDlg(AppSettings& settings, vm::ThresholdDialogModel::Kind kind, Reporter& reporter,
                                       QWidget* parent)
    : QDialog(parent), model_(settings, kind), reporter_(reporter) {
    setWindowTitle(ToQt(model_.Title()));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const auto captions = model_.Captions();
    // Reads entries 0 and 1 of Captions and Fields; fields_ has room for exactly two.
    for (int row = 0; row < 2; ++row) {
        const QString caption = ToQt(captions[static_cast<size_t>(row)]);
        QLineEdit* field = NumberField(caption, this);
        field->setText(ToQt(model_.Fields()[static_cast<size_t>(row)]));
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        // Each row repeats the unit from the model after its field.
        grid->addWidget(new QLabel(ToQt(model_.UnitText()), this), row, 2);
        fields_[static_cast<size_t>(row)] = field;
    }
    layout->addLayout(grid);
    default_ = SettingButtons(
        this, layout, [this] { Ok(); },
        [this] {
            const auto defaults = model_.DefaultFields();
            // Default writes both default texts into the fields; Ok then checks them as if they
            // had been typed.
            for (size_t row = 0; row < 2; ++row) fields_[row]->setText(ToQt(defaults[row]));
        });
}

void CSetupThresholdDlg::Ok() {
    // When the model refuses the texts, the dialog stays open with them as typed.
    if (model_.Ok({FromQt(fields_[0]->text()), FromQt(fields_[1]->text())}, reporter_)) accept();
}

// ---- speed bands ------------------------------------------------------------------------------

CSetupSpeedBandDlg::CSetupSpeedBandDlg(AppSettings& settings, Reporter& reporter, QWidget* parent)
    : QDialog(parent), model_(settings), reporter_(reporter) {
    setWindowTitle(MessageText(text::kSetSpeedBands));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const QString unit = ToQt(model_.UnitText());
    const QStringList rows = {MessageText(text::kSpeedBand1Label), MessageText(text::kSpeedBand2Label),
                              MessageText(text::kSpeedBand3Label), MessageText(text::kOverTheTopLabel)};
    // Four rows: three bands and Over the Top, which has no To field.
    for (int row = 0; row < rows.size(); ++row) {
        auto* caption = new QLabel(rows[row], this);
        grid->addWidget(caption, row, 0);
        QLineEdit* from = NumberField(ToQt(MsgWith(text::kBandFrom, {FromQt(WithoutColon(rows[row]))})), this);
        from->setReadOnly(true);
        from->setFocusPolicy(Qt::NoFocus);
        from_[static_cast<size_t>(row)] = from;
        grid->addWidget(from, row, 1);
        grid->addWidget(new QLabel(unit, this), row, 2);
        // The last row has only a From field, so the caption's buddy is that field.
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
            // Only the To fields take defaults; Ok recomputes From through ShowFields.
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
    // Accepts only after the model takes the three To texts, and redraws the fields first.
    if (!model_.Ok({FromQt(to_[0]->text()), FromQt(to_[1]->text()), FromQt(to_[2]->text())}, reporter_)) return;
    ShowFields();
    accept();
}

// ---- units ------------------------------------------------------------------------------------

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
        choice->setObjectName(choice->text());
        choices->addWidget(choice);
        // The model flips its choice whichever button is clicked. With auto-exclusion off, Qt just
        // toggles the clicked button, so ShowChoice resets both from the model.
        connect(choice, &QAbstractButton::clicked, this, [this] {
            model_.Click();
            ShowChoice();
        });
    }
    layout->addWidget(group);
    QBoxLayout* row = ButtonRow();
    QPushButton* save = Button(kSaveRecordMessage, row, this);
    save->setDefault(true);
    QPushButton* cancel = Button(kCancelMessage, row, this);
    layout->addLayout(row);
    // Save only accepts; whatever storing there is happens in done, which Cancel also reaches.
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowChoice();
}

void CUnitsDlg::ShowChoice() {
    // One flag drives both buttons, so exactly one is checked.
    metric_->setChecked(model_.MetricSelected());
    si_->setChecked(!model_.MetricSelected());
}

void CUnitsDlg::done(int result) {
    // Close runs on every close, Save or Cancel, because && evaluates it before testing the
    // result. Only Save is held back by a false return.
    if (!model_.Close(reporter_) && result == QDialog::Accepted) return;
    QDialog::done(result);
}

}  // namespace odrik::gui
