/*
 * Builds small entry forms. RecordEntryDlg lays out captioned fields above OK and Cancel, keeps
 * them in the order they were added, and reads them back by index as text, as a leading integer or
 * as a choice's value. The free functions assemble the device, driver, vehicle and bus type forms.
 * The Ask functions run a form with exec and return nothing when it is cancelled. The New...Entry
 * functions return heap dialogs that delete themselves on close, for use with open(). Modal clears
 * that flag, so the same builders can serve exec under a unique_ptr.
 */
#include "gui/records/RecordEntryDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/TextIds.h"
#include "core/base/NumberText.h"
#include "core/trip/TripRecord.h"
#include "gui/setup/DeviceDialog.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/app/ChoiceLists.h"

namespace odrik::gui {
namespace {

// The length limit is one less than the field width; for example, a width of 21 allows 20 typed
// characters.
int Room(size_t fieldWidth) { return static_cast<int>(fieldWidth) - 1; }

// An entry made for open() deletes itself when closed; one run with exec() is owned by its caller.
RecordEntryDlg* Modal(RecordEntryDlg* entry) {
    // Ownership stays with the caller's unique_ptr alone.
    entry->setAttribute(Qt::WA_DeleteOnClose, false);
    return entry;
}

}  // namespace

RecordEntryDlg::RecordEntryDlg(const QString& title, QWidget* parent) : QDialog(parent), form_(new QFormLayout) {
    setWindowTitle(title);
    setAccessibleName(title);
    auto* layout = new QVBoxLayout(this);
    form_->setHorizontalSpacing(14);
    layout->addLayout(form_);
    QBoxLayout* buttons = ButtonRow();
    ok_ = new QPushButton(MessageText(kOkMessage), this);
    cancel_ = new QPushButton(MessageText(kCancelMessage), this);
    // Each button's object name is its caption, so it can be looked up by its text.
    ok_->setObjectName(ok_->text());
    cancel_->setObjectName(cancel_->text());
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    // The Ask functions read the fields only after exec returns Accepted.
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void RecordEntryDlg::AddField(const QString& caption, QWidget* field) {
    form_->addRow(caption, field);  // the label is the field's buddy
    // The dialog opens on its first field, not on OK (the buttons were made first); from there Tab
    // goes through the fields in reading order, then OK and Cancel.
    if (fields_.isEmpty()) field->setFocus();
    fields_.append(field);
}

void RecordEntryDlg::AddText(const QString& caption, const QString& initial, int maxLength) {
    auto* edit = new QLineEdit(initial, this);
    edit->setObjectName(caption);
    edit->setAccessibleName(caption);
    edit->setMinimumWidth(240);
    // A maxLength of zero or less leaves QLineEdit's default limit in place.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    AddField(caption, edit);
}

void RecordEntryDlg::AddNumber(const QString& caption) {
    AddText(caption);
    // AddText has just appended the edit, so fields_.back() is that QLineEdit and the cast holds.
    // The validator limits typing to integer forms, but the text may still be left empty.
    static_cast<QLineEdit*>(fields_.back())->setValidator(new QIntValidator(fields_.back()));
}

void RecordEntryDlg::AddChoice(const QString& caption, const std::vector<std::pair<QString, int>>& choices) {
    auto* box = new QComboBox(this);
    box->setObjectName(caption);
    box->setAccessibleName(caption);
    // Each item stores its int as user data for ChoiceValue, and the first item added becomes the
    // current one.
    for (const auto& [text, value] : choices) box->addItem(text, value);
    AddField(caption, box);
}

std::string RecordEntryDlg::Text(int index) const {
    // QList::value returns nullptr for an index out of range, so both casts fail and an empty
    // string comes back. A choice list gives its displayed text.
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(index))) return FromQt(edit->text());
    if (auto* box = qobject_cast<QComboBox*>(fields_.value(index))) return FromQt(box->currentText());
    return {};
}

// The leading integer of the field's text, narrowed to int.
int RecordEntryDlg::Number(int index) const { return static_cast<int>(ParseLeadingInt(Text(index))); }

int RecordEntryDlg::ChoiceValue(int index) const {
    auto* box = qobject_cast<QComboBox*>(fields_.value(index));
    // Returns 0 when the index is out of range or the field is not a choice list.
    return box ? box->currentData().toInt() : 0;
}

std::optional<KeyAndName> AskNewDevice(QWidget* parent) {
    // A stack object run by exec and destroyed on return, so it never deletes itself on close.
    RecordEntryDlg entry(MessageText(text::kDevice), parent);
    entry.AddText(MessageText(text::kDeviceId), {}, Room(width::kDeviceNo));
    entry.AddText(MessageText(text::kName), {}, Room(width::kName));
    if (entry.exec() != QDialog::Accepted) return std::nullopt;
    // Text(0) is the device ID and Text(1) is the name, in the order they were added.
    return KeyAndName{entry.Text(0), entry.Text(1)};
}

RecordEntryDlg* NewDriverEntry(QWidget* parent) {
    auto* entry = new RecordEntryDlg(MessageText(text::kDriver), parent);
    // Deletes itself when closed, so a caller that uses open() does not need to keep or free it.
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(MessageText(text::kDriver), {}, Room(width::kDriverId));
    entry->AddText(MessageText(text::kName), {}, Room(width::kName));
    return entry;
}

RecordEntryDlg* NewDriverNameEntry(QWidget* parent) {
    auto* entry = new RecordEntryDlg(MessageText(text::kDriver), parent);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(MessageText(text::kName), {}, Room(width::kName));
    return entry;
}

std::optional<KeyAndName> AskNewDriver(QWidget* parent) {
    const std::unique_ptr<RecordEntryDlg> entry(Modal(NewDriverEntry(parent)));
    if (entry->exec() != QDialog::Accepted) return std::nullopt;
    return KeyAndName{entry->Text(0), entry->Text(1)};
}

RecordEntryDlg* NewVehicleEntry(const std::string& vin, const BusTypeList& busTypes, QWidget* parent) {
    auto* entry = new RecordEntryDlg(MessageText(text::kVehicle), parent);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(MessageText(text::kVin), ToQt(vin), Room(width::kVin));
    entry->AddText(MessageText(text::kName), {}, Room(width::kName));
    vm::ChoiceBox manufacturers;
    vm::FillBusTypeChoice(manufacturers, busTypes);
    std::vector<std::pair<QString, int>> choices;
    // The entries and values are read at the same index: entries[i] is shown, and values[i] is
    // stored as its data.
    for (size_t i = 0; i < manufacturers.entries.size(); ++i) {
        choices.emplace_back(ToQt(manufacturers.entries[i]), manufacturers.values[i]);
    }
    entry->AddChoice(MessageText(text::kManufacturer), choices);
    return entry;
}

std::optional<VehicleEntry> AskNewVehicle(const std::string& vin, const BusTypeList& busTypes, QWidget* parent) {
    const std::unique_ptr<RecordEntryDlg> entry(Modal(NewVehicleEntry(vin, busTypes, parent)));
    if (entry->exec() != QDialog::Accepted) return std::nullopt;
    // Field 2 is the manufacturer choice list, added after the VIN and the name.
    return VehicleEntry{entry->Text(0), entry->Text(1), entry->ChoiceValue(2)};
}

std::optional<BusTypeEntry> AskNewBusType(QWidget* parent) {
    RecordEntryDlg entry(MessageText(text::kBusType), parent);
    entry.AddNumber(MessageText(text::kIdentifier));
    entry.AddText(MessageText(text::kBusTypeName), {}, Room(width::kBusName));
    if (entry.exec() != QDialog::Accepted) return std::nullopt;
    // Field 0 is the numeric identifier, parsed from its leading digits.
    return BusTypeEntry{entry.Number(0), entry.Text(1)};
}

}  // namespace odrik::gui
