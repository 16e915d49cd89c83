/*
 * Builds small entry forms: a form layout of captioned fields above an OK and Cancel box. The
 * fields are kept in fields_ in the order they were added, so callers read them back by index once
 * the form is accepted. NewVehicleEntry and NewDriverEntry put together the two concrete forms.
 * The dialog deletes itself on close, so callers connect to accepted and read the fields inside
 * that handler.
 */
#include "gui/download/RecordEntryDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/trip/TripRecord.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kOkText = 233;
constexpr int kCancelText = 234;

}  // namespace

RecordEntryDlg::RecordEntryDlg(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    // Callers create the dialog with new and never delete it; closing it deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout;
    layout->addLayout(form_);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(MessageText(kOkText), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(MessageText(kCancelText), QDialogButtonBox::RejectRole);
    ok->setObjectName(ok->text());
    cancel->setObjectName(cancel->text());
    ok->setDefault(true);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RecordEntryDlg::AddText(const QString& caption, const QString& initial, int maxLength) {
    auto* edit = new QLineEdit(initial, this);
    edit->setObjectName(caption);
    edit->setMinimumWidth(240);
    // A maxLength of zero or less leaves the QLineEdit at its own default limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    form_->addRow(caption + QLatin1Char(':'), edit);  // the label is the field's buddy
    fields_.append(edit);
}

void RecordEntryDlg::AddChoice(const QString& caption, const vm::ChoiceBox& choices) {
    auto* box = new QComboBox(this);
    box->setObjectName(caption);
    for (size_t i = 0; i < choices.entries.size(); ++i) {
        // Each item carries its value as item data. If there are fewer values than entries, the
        // extra items get 0: with three entries and two values, the third item's value is 0.
        box->addItem(ToQt(choices.entries[i]), i < choices.values.size() ? choices.values[i] : 0);
    }
    // With no selection the index is -1, so no entry shows and ChoiceValue reads 0.
    box->setCurrentIndex(choices.selected ? static_cast<int>(*choices.selected) : -1);
    form_->addRow(caption + QLatin1Char(':'), box);
    fields_.append(box);
}

QString RecordEntryDlg::Text(int index) const {
    // QList::value returns nullptr for an index out of range, and the casts then fail. The result
    // is an empty string for a bad index, or for a field that is neither a line edit nor a combo
    // box.
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(index))) return edit->text();
    if (auto* box = qobject_cast<QComboBox*>(fields_.value(index))) return box->currentText();
    return {};
}

int RecordEntryDlg::ChoiceValue(int index) const {
    auto* box = qobject_cast<QComboBox*>(fields_.value(index));
    // Anything other than a combo box at that index, or an index out of range, gives 0.
    return box ? box->currentData().toInt() : 0;
}

RecordEntryDlg* NewVehicleEntry(const QString& vin, const BusTypeList& busTypes, QWidget* parent) {
    auto* entry = new RecordEntryDlg(QObject::tr("Vehicle"), parent);
    // The text limits are one less than the record's field widths.
    entry->AddText(QStringLiteral("VIN"), vin, static_cast<int>(width::kVin) - 1);
    entry->AddText(QStringLiteral("Name"), {}, static_cast<int>(width::kName) - 1);
    vm::ChoiceBox manufacturers;
    // The bus type list supplies the manufacturer entries and their values. The chosen value is
    // what ChoiceValue(2) returns.
    vm::FillBusTypeChoice(manufacturers, busTypes);
    entry->AddChoice(QStringLiteral("Manufacturer"), manufacturers);
    return entry;
}

RecordEntryDlg* NewDriverEntry(QWidget* parent) {
    auto* entry = new RecordEntryDlg(QObject::tr("Driver"), parent);
    entry->AddText(QStringLiteral("Driver"), {}, static_cast<int>(width::kDriverId) - 1);
    entry->AddText(QStringLiteral("Name"), {}, static_cast<int>(width::kName) - 1);
    return entry;
}

}  // namespace odrik::gui
