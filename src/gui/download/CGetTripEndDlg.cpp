/*
 * Builds and drives the identify dialog: five text lines, a vehicle list and a driver list each
 * with a New button, and Apply, Apply to All and OK buttons. All state lives in the
 * IdentificationModel member. ShowTrip copies the model's texts, choices and selections into the
 * widgets, and each combo box pushes every index change back into the model. Apply moves the model
 * on and redraws, or closes once no trip is open. New opens a RecordEntryDlg and, when it is
 * accepted, hands the entry to the model and refills only that list.
 */
#include "gui/download/CGetTripEndDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "gui/records/RecordEntryDlg.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kNewText = 239;
constexpr int kApplyText = 243;
constexpr int kApplyToAllText = 244;
constexpr int kOkText = 233;

// Maps a combo box index to a model selection. Qt reports -1 when the list is cleared or nothing
// is current, which becomes no selection; index 3 becomes 3.
std::optional<size_t> Choice(int index) {
    if (index < 0) return std::nullopt;
    return static_cast<size_t>(index);
}

}  // namespace

// ShowTrip has to follow BuildControls, because it writes into the labels and boxes that
// BuildControls creates.
CGetTripEndDlg::CGetTripEndDlg(std::vector<TripRecord>& records, IdentificationLists lists, const BusTypeList& busTypes,
                               Reporter& reporter, QWidget* parent)
    : QDialog(parent), model_(records, std::move(lists)), busTypes_(busTypes), reporter_(reporter) {
    setWindowTitle(MessageText(text::kIdentifyTitle));
    BuildControls();
    ShowTrip();
}

void CGetTripEndDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    // Five labels, named line1 to line5. The third one, lines_[2], is set in bold below.
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = new QLabel(this);
        lines_[i]->setObjectName(QStringLiteral("line%1").arg(i + 1));
        layout->addWidget(lines_[i]);
        if (i == 1) layout->addSpacing(10);  // the explanation, then the trip
    }
    QFont tripFont = lines_[2]->font();
    tripFont.setBold(true);
    lines_[2]->setFont(tripFont);
    layout->addSpacing(10);

    auto* choices = new QGridLayout;
    auto addChoice = [&](int row, const QString& caption, QComboBox*& box, QPushButton*& newButton, const QString& what,
                         int addNewTip) {
        auto* label = new QLabel(caption, this);
        box = new QComboBox(this);
        box->setObjectName(what);
        box->setMinimumWidth(260);
        box->setEditable(false);
        label->setBuddy(box);
        newButton = new QPushButton(MessageText(kNewText), this);
        newButton->setObjectName(QStringLiteral("New ") + what);
        newButton->setAccessibleDescription(MessageText(addNewTip));
        newButton->setAutoDefault(false);
        choices->addWidget(label, row, 0);
        choices->addWidget(box, row, 1);
        choices->addWidget(newButton, row, 2);
    };
    addChoice(0, MessageText(text::kVehicleLabel), vehicleBox_, newVehicleButton_, QStringLiteral("Vehicle"),
              text::kAddNewVehicle);
    addChoice(1, MessageText(text::kDriverLabel), driverBox_, newDriverButton_, QStringLiteral("Driver"),
              text::kAddNewDriver);
    choices->setColumnStretch(1, 1);
    layout->addLayout(choices);
    layout->addSpacing(10);

    auto* buttons = new QDialogButtonBox(this);
    auto* apply = buttons->addButton(MessageText(kApplyText), QDialogButtonBox::ActionRole);
    auto* applyToAll = buttons->addButton(MessageText(kApplyToAllText), QDialogButtonBox::ActionRole);
    // OK has the reject role, so it closes through reject without applying anything; the dialog
    // box's rejected signal is wired to reject further down.
    auto* ok = buttons->addButton(MessageText(kOkText), QDialogButtonBox::RejectRole);
    for (QPushButton* button : {apply, applyToAll, ok}) button->setObjectName(button->text());
    // The New buttons and Apply to All turn off autoDefault, so Enter presses Apply.
    apply->setDefault(true);
    layout->addWidget(buttons);

    // Refilling a list selects what the model chose, so following every change is safe.
    connect(vehicleBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.SelectVehicle(Choice(index)); });
    connect(driverBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { model_.SelectDriver(Choice(index)); });
    connect(newVehicleButton_, &QPushButton::clicked, this, &CGetTripEndDlg::NewVehicleClicked);
    connect(newDriverButton_, &QPushButton::clicked, this, &CGetTripEndDlg::NewDriverClicked);
    connect(apply, &QPushButton::clicked, this, &CGetTripEndDlg::ApplyClicked);
    connect(applyToAll, &QPushButton::clicked, this, &CGetTripEndDlg::ApplyToAllClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CGetTripEndDlg::FillChoices(QComboBox* box, const std::vector<std::string>& choices,
                                 std::optional<size_t> selection) {
    // The selection was passed by value before clear() runs. Clearing reports -1 and the first
    // addItem reports 0, and both reach the model through the connections. The final
    // setCurrentIndex then puts back the model's own choice.
    box->clear();
    for (const std::string& choice : choices) box->addItem(ToQt(choice));
    // No selection reads as an empty text.
    box->setCurrentIndex(selection ? static_cast<int>(*selection) : -1);
}

void CGetTripEndDlg::ShowTrip() {
    const auto texts = model_.Texts();
    // Assumes Texts() yields at least as many strings as there are labels.
    for (size_t i = 0; i < lines_.size(); ++i) lines_[i]->setText(ToQt(texts[i]));
    FillChoices(vehicleBox_, model_.VehicleChoices(), model_.VehicleSelection());
    FillChoices(driverBox_, model_.DriverChoices(), model_.DriverSelection());
}

void CGetTripEndDlg::ApplyClicked() {
    model_.Apply();
    // The model decides whether another trip is still waiting. If one is, its texts and lists are
    // shown; if not, the dialog is accepted.
    if (model_.IsOpen()) {
        ShowTrip();
    } else {
        accept();
    }
}

void CGetTripEndDlg::ApplyToAllClicked() {
    const std::string question = model_.ApplyToAllQuestion();
    // The model only returns a question when one applies. An empty question applies at once, and a
    // declined one leaves the dialog open with nothing changed.
    if (!question.empty() && !reporter_.Confirm(question)) return;
    model_.ApplyToAll();
    accept();
}

void CGetTripEndDlg::NewVehicleClicked() {
    // The entry form opens window-modal and returns at once. The model is changed only when the
    // user confirms. The form's fields come in this order: VIN, Name, then the manufacturer
    // choice, which gives the indices 0, 1 and 2 read below.
    auto* entry = NewVehicleEntry(model_.CurrentVin(), busTypes_, this);
    connect(entry, &QDialog::accepted, this, [this, entry] {
        model_.NewVehicle(entry->Text(0), entry->Text(1), entry->ChoiceValue(2));
        // Only the vehicle list is refilled, and it picks up whatever selection the model made
        // after adding the vehicle.
        FillChoices(vehicleBox_, model_.VehicleChoices(), model_.VehicleSelection());
    });
    entry->open();
}

void CGetTripEndDlg::NewDriverClicked() {
    // Only the name: the driver ID is found as an import finds it.
    auto* entry = NewDriverNameEntry(this);
    connect(entry, &QDialog::accepted, this, [this, entry] {
        // The first argument, the driver ID, is passed empty.
        model_.NewDriver({}, entry->Text(0));
        FillChoices(driverBox_, model_.DriverChoices(), model_.DriverSelection());
    });
    entry->open();
}

}  // namespace odrik::gui
