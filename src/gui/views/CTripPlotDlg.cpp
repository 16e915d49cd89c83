/*
 * Builds the trip plot page: the trip choice, six command buttons and a trouble-code list on the
 * left, four PID choices above the chart, the player and Merge below. All state lives in the plot
 * model. Each choice goes into the model, and Refresh then refills the trip box, the count, the
 * PID boxes, the trouble list and the player from it, so the widgets only mirror the model. Save
 * and Print write the chart picture before they signal, and Delete refreshes and signals only when
 * the model removed a trip.
 */
#include "gui/views/CTripPlotDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/CGraph.h"
#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/ChoiceBoxFill.h"
#include "gui/widgets/PlayerBar.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

// The four PID slot captions are consecutive message ids starting here, one per slot.
constexpr int kFirstPidMessage = 268;
constexpr int kZoomInMessage = 272;
constexpr int kZoomOutMessage = 273;
constexpr int kRestoreMessage = 274;

}  // namespace

CTripPlotDlg::CTripPlotDlg(ProgramContext& program, QWidget* parent)
    : QWidget(parent),
      model_(program),
      graph_(new CGraph(model_.chart(), this)),
      tripBox_(new QComboBox(this)),
      tripCount_(new QLabel(this)),
      troubleList_(new QListWidget(this)),
      player_(new PlayerBar(
          model_.player(),
          {MessageText(text::kBack), MessageText(text::kPlay), MessageText(text::kPause), MessageText(text::kFront),
           MessageText(text::kPosition), MessageText(text::kPosition), MessageText(text::kStep)},
          this)),
      merge_(new QCheckBox(MessageText(text::kMerge), this)) {
    setObjectName(QStringLiteral("tripPlot"));
    graph_->setObjectName(QStringLiteral("chart"));
    graph_->setAccessibleName(MessageText(text::kChart));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(10);

    // The left column: trip choice, buttons, trouble codes.
    auto* left = new QVBoxLayout;
    auto* tripRow = new QHBoxLayout;
    auto* tripLabel = new QLabel(MessageText(text::kTrip), this);
    tripLabel->setBuddy(tripBox_);
    tripBox_->setObjectName(QStringLiteral("Trip"));
    tripBox_->setAccessibleName(MessageText(text::kTrip));
    tripBox_->setMinimumWidth(70);
    tripCount_->setObjectName(QStringLiteral("tripCount"));
    tripRow->addWidget(tripLabel);
    tripRow->addWidget(tripBox_, 1);
    tripRow->addWidget(tripCount_);
    left->addLayout(tripRow);
    std::vector<QPushButton*> buttons;
    // This order fixes buttons[0] to buttons[5]: zoom in, zoom out, restore, save, delete, print.
    // The connections below index by position, so a change here must be matched there.
    for (int id : {kZoomInMessage, kZoomOutMessage, kRestoreMessage, kSaveFileMessage, kDeleteMessage, kPrintMessage}) {
        auto* button = new QPushButton(MessageText(id), this);
        button->setObjectName(MessageText(id));
        left->addWidget(button);
        buttons.push_back(button);
    }
    auto* troubleLabel = new QLabel(MessageText(text::kDtcLabel), this);
    troubleLabel->setBuddy(troubleList_);
    troubleList_->setObjectName(QStringLiteral("DTC"));
    troubleList_->setAccessibleName(MessageText(text::kDtcLabel));
    troubleList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    troubleList_->setMaximumWidth(220);
    left->addWidget(troubleLabel);
    left->addWidget(troubleList_, 1);
    grid->addLayout(left, 0, 0, 3, 1);

    // The top row: the four PID choices.
    auto* pidRow = new QHBoxLayout;
    // Each slot gets a label and a box; the slot number is captured by value for its handler.
    for (int slot = 0; slot < vm::kPlotSlotCount; ++slot) {
        const QString caption = MessageText(kFirstPidMessage + slot);
        auto* label = new QLabel(caption, this);
        auto* box = new QComboBox(this);
        box->setObjectName(caption);
        box->setAccessibleName(caption);
        // With a minimum content length of 12, a box keeps its width whatever the length of the
        // PID names it holds.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
        label->setBuddy(box);
        pidRow->addWidget(label);
        pidRow->addWidget(box, 1);
        pidBoxes_[static_cast<size_t>(slot)] = box;
        // activated fires only on a user's choice, not when Refresh refills the box, so Refresh
        // does not loop back here; a negative entry means no item.
        connect(box, &QComboBox::activated, this, [this, slot](int entry) {
            if (entry < 0) return;
            model_.ChoosePid(slot, static_cast<size_t>(entry));
            Refresh();
        });
    }
    grid->addLayout(pidRow, 0, 1);
    grid->addWidget(graph_, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);

    // The bottom row: the player, its step and Merge.
    auto* playerRow = new QHBoxLayout;
    merge_->setObjectName(QStringLiteral("Merge"));
    playerRow->addWidget(player_, 1);
    playerRow->addWidget(merge_);
    grid->addLayout(playerRow, 2, 1);

    // Reading order: the trip, the PIDs, the buttons and codes of the left column, the chart (its
    // cursor moves with the arrow keys), the player.
    QWidget* order[] = {tripBox_,
                        pidBoxes_[0],
                        pidBoxes_[1],
                        pidBoxes_[2],
                        pidBoxes_[3],
                        buttons[0],
                        buttons[1],
                        buttons[2],
                        buttons[3],
                        buttons[4],
                        buttons[5],
                        troubleList_,
                        graph_,
                        player_->firstButton(),
                        player_->playButton(),
                        player_->lastButton(),
                        player_->slider(),
                        player_->stepBox(),
                        merge_};
    // Chains the 19 widgets in pairs, order[k-1] to order[k], which makes 18 links.
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

    connect(tripBox_, &QComboBox::activated, this, [this](int entry) {
        if (entry < 0) return;
        // After the model takes the trip, Refresh redraws every box and list from it.
        model_.ChooseTrip(static_cast<size_t>(entry));
        Refresh();
    });
    // Zoom and Restore act on the chart model only and do not call Refresh.
    connect(buttons[0], &QPushButton::clicked, this, [this] { model_.chart().ZoomIn(); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { model_.chart().ZoomOut(); });
    connect(buttons[2], &QPushButton::clicked, this, [this] { model_.chart().Restore(); });
    connect(buttons[3], &QPushButton::clicked, this, [this] {
        // The signal is sent even when writing fails; that failure is reported through the model.
        WritePicture();
        emit saveRequested();
    });
    connect(buttons[4], &QPushButton::clicked, this, [this] {
        // When the model deletes nothing, the page and its listeners are left untouched; otherwise
        // CTripInfoDlg forwards tripDeleted as tripsChanged.
        if (!model_.DeleteTrip()) return;
        Refresh();
        emit tripDeleted();
    });
    connect(buttons[5], &QPushButton::clicked, this, [this] {
        WritePicture();
        emit printRequested();
        // After printing, the page asks to go back.
        emit back();
    });
    // Merge goes straight to the model, without a Refresh.
    connect(merge_, &QCheckBox::toggled, this, [this](bool on) { model_.SetMerged(on); });
    // The chart tells of every move of its window, the player's among them.
    model_.positionChanged = [this] { player_->ShowPosition(); };
    // The first Refresh fills the widgets from the model before any trip is opened.
    Refresh();
}

void CTripPlotDlg::Open(std::vector<TripRecord>& trips, std::optional<size_t> position) {
    // The position is passed on as given; the model decides which trip to show when it is absent.
    model_.Open(trips, position);
    Refresh();
}

void CTripPlotDlg::ShowTrip(size_t index) {
    model_.ShowTrip(index);
    Refresh();
}

void CTripPlotDlg::Refresh() {
    // FillChoiceBox rebuilds the trip box from the model's choice.
    FillChoiceBox(tripBox_, model_.tripChoice());
    tripCount_->setText(ToQt(model_.tripCountText()));
    for (int slot = 0; slot < vm::kPlotSlotCount; ++slot)
        FillChoiceBox(pidBoxes_[static_cast<size_t>(slot)], model_.pidChoice(slot));
    // Cleared first, so codes of the previous trip do not stay in the list.
    troubleList_->clear();
    for (const std::string& line : model_.troubleLines()) troubleList_->addItem(ToQt(line));
    player_->ShowPosition();
}

bool CTripPlotDlg::WritePicture() {
    const bool written = graph_->SaveImage(ToQt(model_.PicturePath()));
    // A failed write is reported through the model; the callers on this page ignore the result.
    if (!written) model_.ReportPictureFailed();
    return written;
}

}  // namespace odrik::gui
