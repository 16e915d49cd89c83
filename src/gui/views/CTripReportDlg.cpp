/*
 * Builds the trip report page and keeps it in step with a TripReportModel that holds every value
 * it shows. The page has a header grid, the PID value table beside the trouble-code list in a
 * splitter, the player bar, and a row of buttons. Open, ShowTrip and DeleteTrip hand the work to
 * the model and then redraw the header, the trouble codes and the current frame, in that order. A
 * player move redraws only the frame. Save and Print are only relayed to the owner through
 * exportRequested, and tripsChanged is emitted after an identity save or a deletion that the model
 * accepted.
 */
#include "gui/views/CTripReportDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/views/CCustomizePidDlg.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/ChoiceBoxFill.h"
#include "gui/widgets/PlayerBar.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {
namespace {

// Message ID of the Custom PID button's caption, read through MessageText like the shared IDs in
// ButtonCaptions.h.
constexpr int kCustomPidMessage = 275;

// A caption and its value (or box) in a row of the header grid. A box is named by its caption; a
// value label keeps what it shows as its name, the caption tied to it as its buddy.
void AddField(QGridLayout* grid, int row, int column, const QString& caption, QWidget* value) {
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(value);
    // A QLabel value is read by its own text, so only boxes get the caption as their accessible
    // name, and a name set earlier is kept.
    if (value->accessibleName().isEmpty() && qobject_cast<QLabel*>(value) == nullptr) value->setAccessibleName(caption);
    grid->addWidget(label, row, column, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(value, row, column + 1);
}

// A header value after its caption: selectable text, read by assistive technology as it shows.
QLabel* AddValue(QGridLayout* grid, int row, int column, const QString& caption) {
    // The minimum width keeps an empty value from collapsing before the first trip is shown.
    auto* value = new QLabel(grid->parentWidget());
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setMinimumWidth(120);
    AddField(grid, row, column, caption, value);
    return value;
}

// An editable box for a vehicle or driver name; the user may pick an entry or type a new one.
QComboBox* NameBox(const QString& caption, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    // NoInsert keeps typed text out of the list; SaveIdentity reads it back through currentText.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(170);
    box->setAccessibleName(caption);
    // The line edit gets the caption too, since it is what takes focus while the user types.
    box->lineEdit()->setAccessibleName(caption);
    return box;
}

}  // namespace

CTripReportDlg::CTripReportDlg(ProgramContext& program, QWidget* parent)
    : QWidget(parent), program_(program), model_(program) {
    setObjectName(QStringLiteral("tripReport"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(BuildHeader());

    auto* split = new QSplitter(Qt::Horizontal, this);
    // The table view shows the model's table directly; ShowFrame tells it when the cells or rows
    // change.
    table_ = new TextTableView(model_.table(), MessageText(text::kPidValues), split);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* troubleBox = new QWidget(split);
    auto* troubleLayout = new QVBoxLayout(troubleBox);
    troubleLayout->setContentsMargins(0, 0, 0, 0);
    auto* troubleLabel = new QLabel(MessageText(text::kDtcLabel), troubleBox);
    trouble_ = new QListWidget(troubleBox);
    trouble_->setAccessibleName(MessageText(text::kDtcLabel));
    trouble_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    troubleLabel->setBuddy(trouble_);
    troubleLayout->addWidget(troubleLabel);
    troubleLayout->addWidget(trouble_, 1);
    split->addWidget(table_);
    split->addWidget(troubleBox);
    // The values get three fifths of the width and the codes two fifths; neither pane can be
    // collapsed to nothing.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    layout->addWidget(split, 1);
    // BuildPlayer must run before the tab order below, which reads player_'s buttons.
    layout->addWidget(BuildPlayer());

    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(MessageText(kDeleteMessage), this);
    auto* custom = new QPushButton(MessageText(kCustomPidMessage), this);
    auto* save = new QPushButton(MessageText(kSaveFileMessage), this);
    auto* print = new QPushButton(MessageText(kPrintMessage), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    custom->setObjectName(QStringLiteral("customPidButton"));
    save->setObjectName(QStringLiteral("exportButton"));
    print->setObjectName(QStringLiteral("printButton"));
    save->setAccessibleName(MessageText(text::kSaveReport));
    save->setToolTip(MessageText(text::kSaveReportTip));
    buttons->addWidget(remove);
    buttons->addWidget(custom);
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(print);
    layout->addLayout(buttons);

    connect(remove, &QPushButton::clicked, this, &CTripReportDlg::DeleteTrip);
    connect(custom, &QPushButton::clicked, this, &CTripReportDlg::CustomPid);
    connect(save, &QPushButton::clicked, this, [this] { emit exportRequested(false); });
    connect(print, &QPushButton::clicked, this, [this] { emit exportRequested(true); });

    // Reading order: the header, the values, the codes, the player, the buttons.
    QWidget* order[] = {tripBox_,
                        vehicle_,
                        driver_,
                        findChild<QPushButton*>(QStringLiteral("saveIdentityButton")),
                        table_,
                        trouble_,
                        player_->firstButton(),
                        player_->playButton(),
                        player_->lastButton(),
                        player_->slider(),
                        player_->stepBox(),
                        remove,
                        custom,
                        save,
                        print};
    // Chains each widget to the next, so 15 entries give 14 setTabOrder calls and Tab follows the
    // list from tripBox_ to print.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QWidget* CTripReportDlg::BuildHeader() {
    auto* header = new QWidget(this);
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    // Row 0 holds the trip chooser with its "of N" count, then VIN, start and end.
    tripBox_ = new QComboBox(header);
    tripBox_->setMinimumWidth(70);
    tripCount_ = new QLabel(header);
    auto* tripRow = new QWidget(header);
    auto* tripLayout = new QHBoxLayout(tripRow);
    tripLayout->setContentsMargins(0, 0, 0, 0);
    tripLayout->addWidget(tripBox_);
    tripLayout->addWidget(tripCount_);
    tripLayout->addStretch(1);
    tripBox_->setAccessibleName(MessageText(text::kTrip));
    auto* tripLabel = new QLabel(MessageText(text::kTrip), header);
    tripLabel->setBuddy(tripBox_);
    grid->addWidget(tripLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(tripRow, 0, 1);
    vin_ = AddValue(grid, 0, 2, MessageText(text::kVin));
    start_ = AddValue(grid, 0, 4, MessageText(text::kStart));
    end_ = AddValue(grid, 0, 6, MessageText(text::kEnd));

    // Row 1 holds the editable vehicle and driver with the button that stores them; row 2 holds
    // distance and the two speeds.
    vehicle_ = NameBox(MessageText(text::kVehicle), header);
    driver_ = NameBox(MessageText(text::kDriver), header);
    AddField(grid, 1, 0, MessageText(text::kVehicle), vehicle_);
    AddField(grid, 1, 2, MessageText(text::kDriver), driver_);
    auto* saveIdentity = new QPushButton(MessageText(kSaveRecordMessage), header);
    saveIdentity->setObjectName(QStringLiteral("saveIdentityButton"));
    saveIdentity->setAccessibleName(MessageText(text::kSaveVehicleAndDriver));
    saveIdentity->setToolTip(MessageText(text::kStoreVehicleAndDriverTip));
    grid->addWidget(saveIdentity, 1, 4, 1, 1, Qt::AlignLeft);

    distance_ = AddValue(grid, 2, 0, MessageText(text::kDistance));
    avgSpeed_ = AddValue(grid, 2, 2, MessageText(text::kAvgSpeed));
    maxSpeed_ = AddValue(grid, 2, 4, MessageText(text::kMaxSpeed));
    // Room for a date and time in every value column, and a gap before the next caption.
    const int valueWidth = header->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 28;
    // These are the value columns, because AddField puts each value one column right of its
    // caption at 0, 2, 4 and 6.
    for (int column : {1, 3, 5, 7}) grid->setColumnMinimumWidth(column, valueWidth);
    // The empty column after the last value takes the spare width, so the fields stay packed at
    // the left.
    grid->setColumnStretch(8, 1);

    // activated fires only on a user's choice, so refilling or setting the box in ShowHeader does
    // not reload the trip.
    connect(tripBox_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) ShowTrip(static_cast<size_t>(index));
    });
    connect(saveIdentity, &QPushButton::clicked, this, &CTripReportDlg::SaveIdentity);
    return header;
}

QWidget* CTripReportDlg::BuildPlayer() {
    player_ = new PlayerBar(model_.player(),
                            {MessageText(text::kFirstFrame), MessageText(text::kPlay), MessageText(text::kPause),
                             MessageText(text::kLastFrame), MessageText(text::kFrame),
                             MessageText(text::kFramePosition), MessageText(text::kSpeed)},
                            this);
    // Each step, play tick or slider move of the player redraws only the table; the header and
    // codes stay as they are.
    connect(player_, &PlayerBar::moved, this, &CTripReportDlg::ShowFrame);
    return player_;
}

// The model takes the shared trip list and the starting position; the page is then drawn from the
// model's state.
void CTripReportDlg::Open(std::vector<TripRecord>& trips, size_t position) {
    model_.Open(trips, position);
    ShowHeader();
    ShowTrouble();
    ShowFrame();
}

void CTripReportDlg::ShowTrip(size_t position) {
    model_.ShowTrip(position);
    ShowHeader();
    ShowTrouble();
    ShowFrame();
}

void CTripReportDlg::ShowHeader() {
    const vm::TripReportModel::Header& header = model_.header();
    // A long trip list is refilled only when its length changed.
    if (tripBox_->count() == static_cast<int>(header.trip.entries.size())) {
        // With the same length, only the selection moves, with signals blocked; no selection
        // clears the box to -1.
        const QSignalBlocker blocker(tripBox_);
        tripBox_->setCurrentIndex(header.trip.selected ? static_cast<int>(*header.trip.selected) : -1);
    } else {
        FillChoiceBox(tripBox_, header.trip);
    }
    tripCount_->setText(ToQt(MsgWith(text::kOfCount, {header.tripCount})));
    // The vehicle and driver boxes are refilled on every call, so typed text that was not saved is
    // dropped.
    FillChoiceBox(vehicle_, header.vehicle);
    FillChoiceBox(driver_, header.driver);
    vin_->setText(ToQt(header.vin));
    start_->setText(ToQt(header.start));
    end_->setText(ToQt(header.end));
    distance_->setText(ToQt(header.distance));
    avgSpeed_->setText(ToQt(header.avgSpeed));
    maxSpeed_->setText(ToQt(header.maxSpeed));
}

void CTripReportDlg::ShowFrame() {
    player_->ShowPosition();
    // Stepping through a trip keeps the rows; the columns are fitted when the rows change.
    if (table_->model()->rowCount() == static_cast<int>(model_.table().rows.size())) {
        table_->textModel()->CellsChanged();
    } else {
        table_->Refresh();
    }
}

void CTripReportDlg::ShowTrouble() {
    // Cleared and rebuilt each time, one item per line the model gives; an empty list leaves the
    // pane empty.
    trouble_->clear();
    for (const std::string& line : model_.troubleLines()) trouble_->addItem(ToQt(line));
}

void CTripReportDlg::hideEvent(QHideEvent* event) {
    player_->Stop();
    QWidget::hideEvent(event);
}

void CTripReportDlg::SaveIdentity() {
    // The typed or chosen text is handed to the model first, so SaveIdentity stores what the boxes
    // show.
    model_.SetVehicleText(FromQt(vehicle_->currentText()));
    model_.SetDriverText(FromQt(driver_->currentText()));
    if (model_.SaveIdentity()) emit tripsChanged();
}

void CTripReportDlg::DeleteTrip() {
    // If the model does not delete, nothing is redrawn and no signal goes out.
    if (!model_.DeleteTrip()) return;
    // The whole page is redrawn from the model's state after the deletion, then the other lists
    // are told.
    ShowHeader();
    ShowTrouble();
    ShowFrame();
    emit tripsChanged();
}

void CTripReportDlg::CustomPid() {
    // Without a current trip there is nothing to filter, so no dialog opens.
    if (!model_.trip()) return;
    // The dialog gets the PID definitions, the metric setting, the model's PID list and its
    // current filter; it runs modally.
    CCustomizePidDlg dialog(program_.pids(), program_.settings().Metric, model_.pidList(), model_.filter(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Only an accepted dialog changes the filter, and only the frame is redrawn, since the header
    // and codes do not depend on it.
    model_.SetFilter(dialog.Result());
    ShowFrame();
}

}  // namespace odrik::gui
