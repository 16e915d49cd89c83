#include "gui/records/RecordEntryDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/base/NumberText.h"
#include "core/trip/TripRecord.h"
#include "gui/setup/DeviceDialog.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/app/ChoiceLists.h"

namespace odrik::gui {
namespace {

int Room(size_t fieldWidth) { return static_cast<int>(fieldWidth) - 1; }

// An entry made for open() deletes itself when closed; one run with exec() is owned by its caller.
RecordEntryDlg* Modal(RecordEntryDlg* entry) {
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
    auto* ok = new QPushButton(MessageText(kOkMessage), this);
    auto* cancel = new QPushButton(MessageText(kCancelMessage), this);
    ok->setObjectName(ok->text());
    cancel->setObjectName(cancel->text());
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void RecordEntryDlg::AddText(const QString& caption, const QString& initial, int maxLength) {
    auto* edit = new QLineEdit(initial, this);
    edit->setObjectName(caption);
    edit->setAccessibleName(caption);
    edit->setMinimumWidth(240);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    form_->addRow(caption, edit);  // the label is the field's buddy
    fields_.append(edit);
}

void RecordEntryDlg::AddNumber(const QString& caption) {
    AddText(caption);
    static_cast<QLineEdit*>(fields_.back())->setValidator(new QIntValidator(fields_.back()));
}

void RecordEntryDlg::AddChoice(const QString& caption, const std::vector<std::pair<QString, int>>& choices) {
    auto* box = new QComboBox(this);
    box->setObjectName(caption);
    box->setAccessibleName(caption);
    for (const auto& [text, value] : choices) box->addItem(text, value);
    form_->addRow(caption, box);
    fields_.append(box);
}

std::string RecordEntryDlg::Text(int index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(fields_.value(index))) return FromQt(edit->text());
    if (auto* box = qobject_cast<QComboBox*>(fields_.value(index))) return FromQt(box->currentText());
    return {};
}

int RecordEntryDlg::Number(int index) const { return static_cast<int>(ParseLeadingInt(Text(index))); }

int RecordEntryDlg::ChoiceValue(int index) const {
    auto* box = qobject_cast<QComboBox*>(fields_.value(index));
    return box ? box->currentData().toInt() : 0;
}

std::optional<KeyAndName> AskNewDevice(QWidget* parent) {
    RecordEntryDlg entry(QObject::tr("Device"), parent);
    entry.AddText(QObject::tr("DeviceID"), {}, Room(width::kDeviceNo));
    entry.AddText(QObject::tr("Name"), {}, Room(width::kName));
    if (entry.exec() != QDialog::Accepted) return std::nullopt;
    return KeyAndName{entry.Text(0), entry.Text(1)};
}

RecordEntryDlg* NewDriverEntry(QWidget* parent) {
    auto* entry = new RecordEntryDlg(QObject::tr("Driver"), parent);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(QObject::tr("Driver"), {}, Room(width::kDriverId));
    entry->AddText(QObject::tr("Name"), {}, Room(width::kName));
    return entry;
}

RecordEntryDlg* NewDriverNameEntry(QWidget* parent) {
    auto* entry = new RecordEntryDlg(QObject::tr("Driver"), parent);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(QObject::tr("Name"), {}, Room(width::kName));
    return entry;
}

std::optional<KeyAndName> AskNewDriver(QWidget* parent) {
    const std::unique_ptr<RecordEntryDlg> entry(Modal(NewDriverEntry(parent)));
    if (entry->exec() != QDialog::Accepted) return std::nullopt;
    return KeyAndName{entry->Text(0), entry->Text(1)};
}

RecordEntryDlg* NewVehicleEntry(const std::string& vin, const BusTypeList& busTypes, QWidget* parent) {
    auto* entry = new RecordEntryDlg(QObject::tr("Vehicle"), parent);
    entry->setAttribute(Qt::WA_DeleteOnClose);
    entry->AddText(QObject::tr("VIN"), ToQt(vin), Room(width::kVin));
    entry->AddText(QObject::tr("Name"), {}, Room(width::kName));
    vm::ChoiceBox manufacturers;
    vm::FillBusTypeChoice(manufacturers, busTypes);
    std::vector<std::pair<QString, int>> choices;
    for (size_t i = 0; i < manufacturers.entries.size(); ++i) {
        choices.emplace_back(ToQt(manufacturers.entries[i]), manufacturers.values[i]);
    }
    entry->AddChoice(QObject::tr("Manufacturer"), choices);
    return entry;
}

std::optional<VehicleEntry> AskNewVehicle(const std::string& vin, const BusTypeList& busTypes, QWidget* parent) {
    const std::unique_ptr<RecordEntryDlg> entry(Modal(NewVehicleEntry(vin, busTypes, parent)));
    if (entry->exec() != QDialog::Accepted) return std::nullopt;
    return VehicleEntry{entry->Text(0), entry->Text(1), entry->ChoiceValue(2)};
}

std::optional<BusTypeEntry> AskNewBusType(QWidget* parent) {
    RecordEntryDlg entry(QObject::tr("Bus Type"), parent);
    entry.AddNumber(QObject::tr("ID"));
    entry.AddText(QObject::tr("Bus Type Name"), {}, Room(width::kBusName));
    if (entry.exec() != QDialog::Accepted) return std::nullopt;
    return BusTypeEntry{entry.Number(0), entry.Text(1)};
}

}  // namespace odrik::gui
