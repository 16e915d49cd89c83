/*
 * A generic records dialog: an in-place editable table of the model's records, with New, Delete,
 * Save and Cancel buttons. New calls a function supplied by the factory, which asks for an entry,
 * adds it to the model and reports whether it did. Delete and Save go to the model, and Save
 * always closes the dialog. Factory functions pair each records model with its entry form, and the
 * vehicle kind adds a manufacturer button. The Run functions build a dialog and exec it, and the
 * dialog is destroyed when the call returns.
 */
#include "gui/records/RecordsDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/records/RecordEntryDlg.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

RecordsDlg::RecordsDlg(std::unique_ptr<vm::RecordDialogModel> model, ProgramContext& program,
                       std::function<bool(QWidget*)> askNew, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), program_(program), askNew_(std::move(askNew)) {
    const QString title = ToQt(model_->Title());
    setWindowTitle(title);
    setAccessibleName(title);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    // The list displays the model's table, which the model owns; the destructor therefore removes
    // the list before the model goes.
    list_ = new TextTableView(model_->table(), title, this);
    list_->EnableEditing(model_.get());
    layout->addWidget(list_, 1);
    buttons_ = new QHBoxLayout;
    // Buttons are later found by caption through their object names, so the four captions must
    // differ.
    for (int message : {kNewMessage, kDeleteMessage, kSaveRecordMessage, kCancelMessage}) {
        auto* button = new QPushButton(MessageText(message), this);
        button->setObjectName(button->text());
        button->setAutoDefault(false);
        buttons_->addWidget(button);
    }
    // Inserting the stretch at index 2 puts it between Delete and Save. Extra buttons are inserted
    // at that same index, ahead of the stretch.
    buttons_->insertStretch(2, 1);
    extraButtonAt_ = 2;
    layout->addLayout(buttons_);
    connect(button(MessageText(kNewMessage)), &QPushButton::clicked, this, &RecordsDlg::New);
    connect(button(MessageText(kDeleteMessage)), &QPushButton::clicked, this, &RecordsDlg::Delete);
    connect(button(MessageText(kSaveRecordMessage)), &QPushButton::clicked, this, &RecordsDlg::Save);
    connect(button(MessageText(kCancelMessage)), &QPushButton::clicked, this, &QDialog::reject);
    // Focus given to the dialog passes to the list.
    setFocusProxy(list_);
}

RecordsDlg::~RecordsDlg() {
    // The list shows the model's table: it goes first.
    delete list_;
}

// Returns nullptr for a caption that no child button carries.
QPushButton* RecordsDlg::button(const QString& caption) const { return findChild<QPushButton*>(caption); }

QPushButton* RecordsDlg::AddExtraButton(const QString& caption) {
    auto* extra = new QPushButton(caption, this);
    extra->setObjectName(caption);
    extra->setAutoDefault(false);
    // The post-increment places a second extra button after the first, still before the stretch.
    buttons_->insertWidget(extraButtonAt_++, extra);
    // Tab follows the buttons as they stand: after Delete, before Save.
    setTabOrder(button(MessageText(kDeleteMessage)), extra);
    return extra;
}

void RecordsDlg::ShowRows() { list_->Refresh(); }

void RecordsDlg::New() {
    // A cancelled entry returns false and leaves the list as it was.
    if (!askNew_(this)) return;
    ShowRows();
    // The new record is the table's last row, wherever the list's order shows it.
    const int last = list_->textModel()->rowCount() - 1;
    // last is -1 only when the table is still empty.
    if (last >= 0) list_->SelectTableRow(static_cast<size_t>(last));
}

void RecordsDlg::Delete() {
    // The reporter receives the model's messages, and the rows are redrawn only when the model
    // reports a deletion.
    if (model_->DeleteChecked(program_.reporter())) ShowRows();
}

void RecordsDlg::Save() {
    // Failures were said as they happened; the rows that were saved are saved, so the dialog closes.
    model_->Save();
    accept();
}

// ---- the four kinds ---------------------------------------------------------------------------

namespace {

// A dialog whose New asks `ask` and hands the entry to the model's New.
template <typename Model, typename Ask, typename AddEntry>
std::unique_ptr<RecordsDlg> MakeRecords(ProgramContext& program, QWidget* parent, Ask ask, AddEntry add) {
    auto model = std::make_unique<Model>(program);
    // The lambda keeps a raw pointer to the model. The lambda is stored in the same dialog that
    // owns the model, so the pointer lives as long as every call to it.
    Model* records = model.get();
    return std::make_unique<RecordsDlg>(
        std::move(model), program,
        [records, ask, add](QWidget* dialog) {
            const auto entry = ask(dialog);
            // The entry is added only when one was given, and the returned flag tells New whether
            // to refresh and select.
            if (entry) add(*records, *entry);
            return entry.has_value();
        },
        parent);
}

}  // namespace

std::unique_ptr<RecordsDlg> MakeDeviceRecords(ProgramContext& program, QWidget* parent) {
    return MakeRecords<vm::DeviceRecordsModel>(program, parent, AskNewDevice,
                                               [](auto& devices, const KeyAndName& e) { devices.New(e.key, e.name); });
}

std::unique_ptr<RecordsDlg> MakeDriverRecords(ProgramContext& program, QWidget* parent) {
    return MakeRecords<vm::DriverRecordsModel>(program, parent, AskNewDriver,
                                               [](auto& drivers, const KeyAndName& e) { drivers.New(e.key, e.name); });
}

std::unique_ptr<RecordsDlg> MakeBusTypeRecords(ProgramContext& program, QWidget* parent) {
    return MakeRecords<vm::BusTypeRecordsModel>(program, parent, AskNewBusType,
                                                [](auto& types, const BusTypeEntry& e) { types.New(e.id, e.name); });
}

std::unique_ptr<RecordsDlg> MakeVehicleRecords(ProgramContext& program, QWidget* parent, const std::string& vin) {
    auto model = std::make_unique<vm::VehicleRecordsModel>(program);
    auto* vehicles = model.get();
    // The VIN of a trip to register fills the first New only.
    auto pendingVin = std::make_shared<std::string>(vin);
    auto dialog = std::make_unique<RecordsDlg>(
        std::move(model), program,
        [vehicles, &program, pendingVin](QWidget* owner) {
            const auto entry = AskNewVehicle(*pendingVin, program.busTypes(), owner);
            // The VIN is cleared even on cancel, so each later New starts with an empty VIN field.
            pendingVin->clear();
            if (entry) vehicles->New(entry->vin, entry->name, entry->busType);
            return entry.has_value();
        },
        parent);
    RecordsDlg* shown = dialog.get();
    // The manufacturers are kept in their own dialog; its changes are offered at once.
    QObject::connect(shown->AddExtraButton(MessageText(text::kManufacturer)), &QPushButton::clicked, shown,
                     [shown, vehicles, &program] {
                         // The bus type dialog runs modally over this one. Afterwards the vehicle
                         // model reads the manufacturers again, so new types show in the rows.
                         RunBusTypeRecords(program, shown);
                         vehicles->RefreshManufacturers();
                         shown->ShowRows();
                     });
    // Room for the odometer's columns.
    shown->resize(920, 420);
    return dialog;
}

// The temporary unique_ptr deletes the dialog at the end of the statement, after exec has
// returned.
void RunDeviceRecords(ProgramContext& program, QWidget* parent) { MakeDeviceRecords(program, parent)->exec(); }

void RunDriverRecords(ProgramContext& program, QWidget* parent) { MakeDriverRecords(program, parent)->exec(); }

void RunVehicleRecords(ProgramContext& program, QWidget* parent, const std::string& vin) {
    auto dialog = MakeVehicleRecords(program, parent, vin);
    if (!vin.empty()) {
        // New runs at once, once the dialog shows.
        QMetaObject::invokeMethod(
            dialog.get(), [shown = dialog.get()] { shown->New(); }, Qt::QueuedConnection);
    }
    dialog->exec();
}

void RunBusTypeRecords(ProgramContext& program, QWidget* parent) { MakeBusTypeRecords(program, parent)->exec(); }

}  // namespace odrik::gui
