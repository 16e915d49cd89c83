/*
 * Shows a fuel entry form filled from the model's NewEntryForm: a date, an editable vehicle list,
 * amount and bill each with an editable unit, and a hidden hint line. OK copies every widget back
 * into the dialog's copy of the form and asks the model to accept it. On a refusal the dialog
 * stays open, focuses the refused field and shows the reason. Only acceptance closes it.
 */
#include "gui/pages/CAddFuelEntryDlg.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

// Returns the number edit and hands the unit edit back through unitEdit. The unit edit's
// accessible name is built from the caption with kUnitOf.
QLineEdit* AddNumberRow(QFormLayout* form, const QString& caption, const std::string& unit, QLineEdit*& unitEdit,
                        QWidget* parent) {
    auto* number = new QLineEdit(parent);
    number->setAccessibleName(caption);
    unitEdit = new QLineEdit(ToQt(unit), parent);
    unitEdit->setAccessibleName(ToQt(MsgWith(text::kUnitOf, {FromQt(caption)})));
    unitEdit->setMaximumWidth(90);
    auto* row = new QHBoxLayout;
    row->addWidget(number, 1);
    row->addWidget(unitEdit);
    form->addRow(caption, row);
    // The caption's buddy is the number, not the unit, so its mnemonic jumps to the number.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(row))) label->setBuddy(number);
    return number;
}

}  // namespace

CAddFuelEntryDlg::CAddFuelEntryDlg(vm::FuelEntryModel& model, QWidget* parent)
    : QDialog(parent), model_(model), form_(model.NewEntryForm()) {
    setObjectName(QStringLiteral("fuelEntryDialog"));
    setWindowTitle(MessageText(text::kFuelEntry));
    auto* form = new QFormLayout(this);
    form->setContentsMargins(18, 18, 18, 14);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(10);
    // dateF packs year*10000 + month*100 + day. Dividing by 10000 gives the year, /100 %100 the
    // month, and %100 the day.
    date_ = new QDateEdit(QDate(form_.dateF / 10000, form_.dateF / 100 % 100, form_.dateF % 100), this);
    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setAccessibleName(MessageText(text::kDate));
    form->addRow(MessageText(text::kDateMnemonic), date_);
    vehicle_ = new QComboBox(this);
    vehicle_->setEditable(true);
    // Typed text is not added to the list, but accept still reads it through currentText.
    vehicle_->setInsertPolicy(QComboBox::NoInsert);
    vehicle_->setMinimumWidth(220);
    for (const std::string& entry : form_.vehicle.entries) vehicle_->addItem(ToQt(entry));
    // No vehicle is preselected, so the text stays empty until the user picks or types one.
    vehicle_->setCurrentIndex(-1);
    vehicle_->setAccessibleName(MessageText(text::kVehicle));
    form->addRow(MessageText(text::kVehicleMnemonic), vehicle_);
    amount_ = AddNumberRow(form, MessageText(text::kAmount), form_.amountUnit, amountUnit_, this);
    bill_ = AddNumberRow(form, MessageText(text::kBill), form_.billUnit, billUnit_, this);
    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("entryHint"));
    hint_->setWordWrap(true);
    hint_->hide();
    form->addRow(hint_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(MessageText(kOkMessage), QDialogButtonBox::AcceptRole);
    buttons->addButton(MessageText(kCancelMessage), QDialogButtonBox::RejectRole);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddFuelEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CAddFuelEntryDlg::accept() {
    const QDate date = date_->date();
    // The chosen date is packed back into the same year*10000 + month*100 + day form.
    form_.dateF = date.year() * 10000 + date.month() * 100 + date.day();
    form_.vehicle.text = FromQt(vehicle_->currentText());
    form_.amount = FromQt(amount_->text());
    form_.bill = FromQt(bill_->text());
    form_.amountUnit = FromQt(amountUnit_->text());
    form_.billUnit = FromQt(billUnit_->text());
    std::optional<vm::FuelRefusal> refusal;
    if (!model_.AcceptEntry(form_, &refusal)) {
        // The dialog stays open on the first field the rules refuse, saying why.
        if (refusal && refusal->field == vm::FuelField::Date) {
            date_->setFocus();
        } else {
            // A Bill refusal focuses the bill. A refusal for any other field, or no refusal
            // details at all, focuses the amount.
            QLineEdit* wrong = refusal && refusal->field == vm::FuelField::Bill ? bill_ : amount_;
            wrong->setFocus();
            wrong->selectAll();
        }
        // Without refusal details the hint is cleared but still shown.
        hint_->setText(refusal ? ToQt(refusal->message) : QString());
        hint_->show();
        adjustSize();  // room for the wrapped hint
        return;
    }
    QDialog::accept();
}

}  // namespace odrik::gui
