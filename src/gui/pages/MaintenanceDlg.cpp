/*
 * Edits a MaintenanceModel in a dialog: a vehicle combo with the current odometer text, a
 * TextTableView of that vehicle's items, a form for a new item and for the date and reading used
 * by Done, and a history list of the chosen item. Every change the model accepts is followed by
 * ShowModel. ShowModel redraws the items, resets the date and odometer fields from the model,
 * enables the form only when a vehicle is chosen and keeps a row selected; it then calls
 * ShowHistory, which tells the model which item is chosen and redraws that item's history. Dates
 * pass between the DateField and the model as integers of the form year*10000 + month*100 + day.
 */
#include "gui/pages/MaintenanceDlg.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/DateField.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {
namespace {

constexpr int kTitle = 2809;
constexpr int kDoneCaption = 2811;
constexpr int kHistoryCaption = 2812;
constexpr int kNameCaption = 2813;
constexpr int kEveryMonthsCaption = 2815;
constexpr int kLastDoneCaption = 2816;
constexpr int kOdometerCaption = 2817;
constexpr int kVehicleCaption = 2820;

// Creates a line edit, adds it as a form row under the caption, and makes the label that
// QFormLayout made for that caption its buddy, so the label's mnemonic moves focus to the field.
QLineEdit* AddField(QFormLayout* form, const QString& caption, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setAccessibleName(caption);
    form->addRow(caption, field);
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) label->setBuddy(field);
    return field;
}

}  // namespace

MaintenanceDlg::MaintenanceDlg(vm::MaintenanceModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("maintenanceDialog"));
    setWindowTitle(MessageText(kTitle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    auto* vehicleLabel = new QLabel(MessageText(kVehicleCaption), this);
    vehicle_ = new QComboBox(this);
    vehicle_->setMinimumWidth(220);
    vehicle_->setAccessibleName(MessageText(kVehicleCaption));
    vehicleLabel->setBuddy(vehicle_);
    // The combo follows the order of the model's entries, so a combo index is passed unchanged to
    // ChooseVehicle.
    for (const std::string& entry : model_.vehicle().entries) vehicle_->addItem(ToQt(entry));
    odometerNow_ = new QLabel(this);
    odometerNow_->setObjectName(QStringLiteral("odometerNow"));
    top->addWidget(vehicleLabel);
    top->addWidget(vehicle_);
    top->addStretch(1);
    top->addWidget(odometerNow_);
    layout->addLayout(top);

    items_ = new TextTableView(model_.items(), MessageText(kTitle), this);
    items_->setObjectName(QStringLiteral("maintenanceItems"));
    items_->setMinimumSize(720, 200);
    layout->addWidget(items_, 2);

    auto* lower = new QHBoxLayout;
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(8);
    name_ = AddField(form, MessageText(kNameCaption), this);
    everyDistance_ = AddField(form, ToQt(model_.EveryDistanceCaption()), this);
    everyMonths_ = AddField(form, MessageText(kEveryMonthsCaption), this);
    date_ = new DateField(this);
    date_->setAccessibleName(MessageText(kLastDoneCaption));
    form->addRow(MessageText(kLastDoneCaption), date_);
    // The DateField is not a QLineEdit, so it gets the same row, accessible name and buddy set by
    // hand instead of through AddField.
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(date_))) label->setBuddy(date_);
    odometer_ = AddField(form, MessageText(kOdometerCaption), this);
    auto* buttons = new QHBoxLayout;
    new_ = new QPushButton(MessageText(kNewMessage), this);
    done_ = new QPushButton(MessageText(kDoneCaption), this);
    delete_ = new QPushButton(MessageText(kDeleteMessage), this);
    // Turning off autoDefault keeps Enter in a form field from pressing New, Done or Delete.
    for (QPushButton* button : {new_, done_, delete_}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    form->addRow(buttons);
    lower->addLayout(form, 3);

    auto* historyColumn = new QVBoxLayout;
    historyCaption_ = new QLabel(MessageText(kHistoryCaption), this);
    historyCaption_->setObjectName(QStringLiteral("historyCaption"));
    history_ = new TextTableView(model_.history(), MessageText(kHistoryCaption), this);
    history_->setObjectName(QStringLiteral("maintenanceHistory"));
    history_->setMinimumWidth(240);
    historyCaption_->setBuddy(history_);
    historyColumn->addWidget(historyCaption_);
    historyColumn->addWidget(history_, 1);
    lower->addLayout(historyColumn, 2);
    layout->addLayout(lower, 1);

    auto* closeRow = new QHBoxLayout;
    auto* close = new QPushButton(MessageText(kOkMessage), this);
    close->setObjectName(QStringLiteral("closeButton"));
    closeRow->addStretch(1);
    closeRow->addWidget(close);
    layout->addLayout(closeRow);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // currentIndexChanged also fires on programmatic changes, so the constructor's setCurrentIndex
    // below runs this handler whenever it moves the combo to a different index.
    connect(vehicle_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        model_.ChooseVehicle(static_cast<size_t>(index));
        ShowModel();
    });
    // Moving the current item row, by click or by the selection made in ShowModel, redraws that
    // item's history.
    connect(items_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowHistory(); });
    connect(new_, &QPushButton::clicked, this, [this] {
        // The raw texts go to the model; when it rejects them, the fields keep what the user
        // typed.
        if (!model_.New(FromQt(name_->text()), FromQt(everyDistance_->text()), FromQt(everyMonths_->text()),
                        ChosenDate(), FromQt(odometer_->text()))) {
            return;
        }
        // Only the item's own fields are cleared; ShowModel resets the date and odometer from the
        // model anyway.
        name_->clear();
        everyDistance_->clear();
        everyMonths_->clear();
        ShowModel();
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        const std::optional<size_t> row = CurrentRow();
        // Done needs a current item row and uses the date field and the odometer text as the day
        // and reading.
        if (row && model_.Done(*row, ChosenDate(), FromQt(odometer_->text()))) ShowModel();
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        const std::optional<size_t> row = CurrentRow();
        if (row && model_.Delete(*row)) ShowModel();
    });
    // The combo shows the model's selected vehicle; with no selection it is left as it is.
    if (model_.vehicle().selected) vehicle_->setCurrentIndex(static_cast<int>(*model_.vehicle().selected));
    // ShowModel runs here even if no index change fired, so the first draw always happens.
    ShowModel();
    // The dialog opens at no less than 960 by 560, and larger if its layout asks for more.
    resize(sizeHint().expandedTo(QSize(960, 560)));
}

int32_t MaintenanceDlg::ChosenDate() const {
    const QDate date = date_->date();
    // Year Y, month M and day D give Y*10000 + M*100 + D; for example month 11 and day 5 make the
    // last four digits 1105.
    return date.year() * 10000 + date.month() * 100 + date.day();
}

std::optional<size_t> MaintenanceDlg::CurrentRow() const { return items_->CurrentRow(); }

void MaintenanceDlg::ShowModel() {
    // The current row is read before Refresh, which may change the selection, so that it can be
    // restored afterwards.
    const std::optional<size_t> row = CurrentRow();
    items_->Refresh();
    odometerNow_->setText(ToQt(model_.OdometerText()));
    odometerNow_->setAccessibleName(odometerNow_->text());
    const int32_t today = model_.today();
    // This is the inverse of ChosenDate: today/10000 is the year, today/100%100 the month and
    // today%100 the day. Every redraw therefore resets the date field to the model's today,
    // including after New and Done.
    date_->setDate(QDate(today / 10000, today / 100 % 100, today % 100));
    odometer_->setText(ToQt(model_.OdometerEntryText()));
    // Only the new-item form depends on a vehicle being chosen; Done and Delete are enabled or
    // disabled by ShowHistory according to the row.
    const bool hasVehicle = model_.vehicle().selected.has_value();
    for (QWidget* control :
         std::initializer_list<QWidget*>{name_, everyDistance_, everyMonths_, date_, odometer_, new_}) {
        control->setEnabled(hasVehicle);
    }
    // The row chosen before stays chosen; else the first, so that its history shows.
    if (!model_.items().rows.empty()) {
        // A row that is out of range falls back to the first one: with three items and row 2
        // deleted, two rows remain, 2 is not below 2, and row 0 is selected.
        items_->SelectTableRow(row && *row < model_.items().rows.size() ? *row : 0);
    }
    // It is called directly because SelectTableRow on the same row, or an empty list, emits no
    // currentRowChanged signal.
    ShowHistory();
}

void MaintenanceDlg::ShowHistory() {
    const std::optional<size_t> row = CurrentRow();
    // A row counts as chosen only when it exists and lies inside the model's current items.
    const bool chosen = row && *row < model_.items().rows.size();
    if (chosen) {
        model_.ChooseItem(*row);
    } else {
        // With nothing chosen it passes rows.size(), one past the last index, rather than any real
        // row.
        model_.ChooseItem(model_.items().rows.size());
    }
    done_->setEnabled(chosen);
    delete_->setEnabled(chosen);
    const std::string caption = model_.HistoryCaption();
    // An empty caption from the model falls back to the plain history caption.
    historyCaption_->setText(caption.empty() ? MessageText(kHistoryCaption) : ToQt(caption));
    // The history is redrawn after ChooseItem so that it shows the item just chosen.
    history_->Refresh();
}

}  // namespace odrik::gui
