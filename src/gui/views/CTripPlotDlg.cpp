#include "gui/views/CTripPlotDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/CGraph.h"
#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kFirstPidMessage = 268;
constexpr int kZoomInMessage = 272;
constexpr int kZoomOutMessage = 273;
constexpr int kRestoreMessage = 274;

void FillBox(QComboBox* box, const vm::ChoiceBox& choice) {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& entry : choice.entries) box->addItem(ToQt(entry));
    box->setCurrentIndex(choice.selected ? static_cast<int>(*choice.selected) : -1);
}

QToolButton* PlayerButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

}  // namespace

CTripPlotDlg::CTripPlotDlg(ProgramContext& program, QWidget* parent)
    : QWidget(parent),
      model_(program),
      graph_(new CGraph(model_.chart(), this)),
      tripBox_(new QComboBox(this)),
      tripCount_(new QLabel(this)),
      troubleList_(new QListWidget(this)),
      slider_(new CNiceSliderCtrl(this)),
      position_(new QLabel(this)),
      speedBox_(new QComboBox(this)),
      merge_(new QCheckBox(MessageText(text::kMerge), this)),
      timer_(new QTimer(this)) {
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
    for (int slot = 0; slot < vm::kPlotSlotCount; ++slot) {
        const QString caption = MessageText(kFirstPidMessage + slot);
        auto* label = new QLabel(caption, this);
        auto* box = new QComboBox(this);
        box->setObjectName(caption);
        box->setAccessibleName(caption);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
        label->setBuddy(box);
        pidRow->addWidget(label);
        pidRow->addWidget(box, 1);
        pidBoxes_[static_cast<size_t>(slot)] = box;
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
    auto* backButton = PlayerButton(this, QStyle::SP_MediaSkipBackward, MessageText(text::kBack));
    play_ = PlayerButton(this, QStyle::SP_MediaPlay, MessageText(text::kPlay));
    auto* frontButton = PlayerButton(this, QStyle::SP_MediaSkipForward, MessageText(text::kFront));
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setAccessibleName(MessageText(text::kPosition));
    position_->setObjectName(QStringLiteral("position"));
    // Named by what it shows ("12/3863"); what it is, in its description.
    position_->setAccessibleDescription(MessageText(text::kPosition));
    position_->setMinimumWidth(80);
    auto* stepLabel = new QLabel(MessageText(text::kStep), this);
    speedBox_->setObjectName(QStringLiteral("Step"));
    speedBox_->setAccessibleName(MessageText(text::kStep));
    speedBox_->setEditable(true);
    stepLabel->setBuddy(speedBox_);
    FillBox(speedBox_, model_.speed());
    speedBox_->setEditText(ToQt(model_.speed().text));
    merge_->setObjectName(QStringLiteral("Merge"));
    for (QWidget* widget : std::initializer_list<QWidget*>{backButton, play_, frontButton})
        playerRow->addWidget(widget);
    playerRow->addWidget(slider_, 1);
    playerRow->addWidget(position_);
    playerRow->addWidget(stepLabel);
    playerRow->addWidget(speedBox_);
    playerRow->addWidget(merge_);
    grid->addLayout(playerRow, 2, 1);

    // Reading order: the trip, the PIDs, the buttons and codes of the left column, the chart (its
    // cursor moves with the arrow keys), the player.
    QWidget* order[] = {tripBox_,   pidBoxes_[0], pidBoxes_[1], pidBoxes_[2], pidBoxes_[3], buttons[0], buttons[1],
                        buttons[2], buttons[3],   buttons[4],   buttons[5],   troubleList_, graph_,     backButton,
                        play_,      frontButton,  slider_,      speedBox_,    merge_};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);

    connect(tripBox_, &QComboBox::activated, this, [this](int entry) {
        if (entry < 0) return;
        model_.ChooseTrip(static_cast<size_t>(entry));
        Refresh();
    });
    connect(buttons[0], &QPushButton::clicked, this, [this] { model_.chart().ZoomIn(); });
    connect(buttons[1], &QPushButton::clicked, this, [this] { model_.chart().ZoomOut(); });
    connect(buttons[2], &QPushButton::clicked, this, [this] { model_.chart().Restore(); });
    connect(buttons[3], &QPushButton::clicked, this, [this] {
        WritePicture();
        emit saveRequested();
    });
    connect(buttons[4], &QPushButton::clicked, this, [this] {
        if (!model_.DeleteTrip()) return;
        Refresh();
        emit tripDeleted();
    });
    connect(buttons[5], &QPushButton::clicked, this, [this] {
        WritePicture();
        emit printRequested();
        emit back();
    });
    connect(merge_, &QCheckBox::toggled, this, [this](bool on) { model_.SetMerged(on); });
    connect(backButton, &QToolButton::clicked, this, [this] { model_.Back(); });
    connect(frontButton, &QToolButton::clicked, this, [this] { model_.Front(); });
    connect(play_, &QToolButton::clicked, this, &CTripPlotDlg::TogglePlay);
    connect(timer_, &QTimer::timeout, this, &CTripPlotDlg::Tick);
    connect(speedBox_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { model_.SetSpeedText(FromQt(text)); });
    // Both notifications arrive after the pointer event; the slider's position is read then.
    connect(slider_, &CNiceSliderCtrl::thumbTracking, this, [this] { model_.SliderMoved(slider_->value()); });
    connect(slider_, &CNiceSliderCtrl::thumbPosition, this, [this] { model_.SliderMoved(slider_->value()); });
    model_.positionChanged = [this] { RefreshPosition(); };
    Refresh();
}

void CTripPlotDlg::Open(std::vector<TripRecord>& trips, std::optional<size_t> position) {
    model_.Open(trips, position);
    Refresh();
}

void CTripPlotDlg::ShowTrip(size_t index) {
    model_.ShowTrip(index);
    Refresh();
}

void CTripPlotDlg::Refresh() {
    FillBox(tripBox_, model_.tripChoice());
    tripCount_->setText(ToQt(model_.tripCountText()));
    for (int slot = 0; slot < vm::kPlotSlotCount; ++slot)
        FillBox(pidBoxes_[static_cast<size_t>(slot)], model_.pidChoice(slot));
    troubleList_->clear();
    for (const std::string& line : model_.troubleLines()) troubleList_->addItem(ToQt(line));
    RefreshPosition();
}

void CTripPlotDlg::RefreshPosition() {
    const QSignalBlocker blocker(slider_);
    slider_->setRange(0, model_.sliderMaximum());
    slider_->setValue(model_.sliderPosition());
    position_->setText(ToQt(model_.positionText()));
}

void CTripPlotDlg::TogglePlay() {
    if (model_.TogglePlay()) {
        timer_->start(model_.IntervalMs());
    } else {
        timer_->stop();
    }
    ShowPlayLook();
}

void CTripPlotDlg::Tick() {
    model_.Tick();
    if (!model_.playing()) {
        timer_->stop();
        ShowPlayLook();
    }
}

void CTripPlotDlg::ShowPlayLook() {
    const bool playing = model_.playing();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_->setAccessibleName(playing ? MessageText(text::kPause) : MessageText(text::kPlay));
    play_->setToolTip(play_->accessibleName());
}

bool CTripPlotDlg::WritePicture() {
    const bool written = graph_->SaveImage(ToQt(model_.PicturePath()));
    if (!written) model_.ReportPictureFailed();
    return written;
}

}  // namespace odrik::gui
