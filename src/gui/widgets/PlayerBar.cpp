/*
 * Builds the playback row (first, play/pause, last, the slider with its position label, the step
 * box) and routes each control to the player model, emitting moved after every change. A QTimer
 * drives playback: TogglePlay starts it with the model's interval or stops it, and each Tick
 * advances the model and stops the timer once the model says its timer no longer runs.
 * ShowPosition copies the model's range and position into the slider, and ShowPlayLook sets the
 * play button's icon and name to match whether the model is playing.
 */
#include "gui/widgets/PlayerBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "gui/widgets/CNiceSliderCtrl.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

QToolButton* PlayerButton(QStyle::StandardPixmap icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

}  // namespace

PlayerBar::PlayerBar(vm::PlayerModel& model, const PlayerCaptions& captions, QWidget* parent)
    : QWidget(parent),
      model_(model),
      captions_(captions),
      first_(PlayerButton(QStyle::SP_MediaSkipBackward, captions.first, this)),
      play_(PlayerButton(QStyle::SP_MediaPlay, captions.play, this)),
      last_(PlayerButton(QStyle::SP_MediaSkipForward, captions.last, this)),
      slider_(new CNiceSliderCtrl(this)),
      position_(new QLabel(this)),
      step_(new QComboBox(this)),
      timer_(new QTimer(this)) {
    slider_->setObjectName(QStringLiteral("slider"));
    slider_->setAccessibleName(captions.position);
    position_->setObjectName(QStringLiteral("position"));
    // Named by what it shows ("12/3863"); what it is, in its description.
    position_->setAccessibleDescription(captions.positionText);
    // Wide enough for a five-digit position over a five-digit count, so the row does not shift as
    // the digits grow.
    position_->setMinimumWidth(position_->fontMetrics().horizontalAdvance(QStringLiteral("00000/00000")));
    position_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    step_->setObjectName(captions.step);
    step_->setAccessibleName(captions.step);
    // With typed steps the box is editable and each change of its text goes to SetStepText;
    // otherwise only the user's pick of an entry goes to ChooseStep.
    step_->setEditable(model_.typedSteps());
    for (const std::string& entry : model_.steps().entries) step_->addItem(ToQt(entry));
    step_->setCurrentIndex(model_.steps().selected ? static_cast<int>(*model_.steps().selected) : -1);
    if (model_.typedSteps()) step_->setEditText(ToQt(model_.steps().text));
    auto* stepLabel = new QLabel(captions.step, this);
    stepLabel->setBuddy(step_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(first_);
    row->addWidget(play_);
    row->addWidget(last_);
    row->addWidget(slider_, 1);
    row->addWidget(position_);
    row->addSpacing(12);
    row->addWidget(stepLabel);
    row->addWidget(step_);
    // Tab goes through the controls in row order; the position label and the step caption take no
    // focus stop.
    QWidget* order[] = {first_, play_, last_, slider_, step_};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(first_, &QToolButton::clicked, this, [this] {
        model_.First();
        emit moved();
    });
    connect(last_, &QToolButton::clicked, this, [this] {
        model_.Last();
        emit moved();
    });
    connect(play_, &QToolButton::clicked, this, &PlayerBar::TogglePlay);
    connect(timer_, &QTimer::timeout, this, &PlayerBar::Tick);
    // Both notifications arrive after the pointer event; the slider's position is read then.
    for (auto signal : {&CNiceSliderCtrl::thumbTracking, &CNiceSliderCtrl::thumbPosition}) {
        // Both signals are handled alike: the model moves to the slider's current value, and the
        // argument the signal carries is not used.
        connect(slider_, signal, this, [this] {
            model_.MoveTo(slider_->value());
            emit moved();
        });
    }
    if (model_.typedSteps()) {
        connect(step_, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { model_.SetStepText(FromQt(text)); });
    } else {
        // activated fires only for a choice made by the user, so the setCurrentIndex in the
        // constructor does not reach the model.
        connect(step_, &QComboBox::activated, this, [this](int entry) {
            if (entry >= 0) model_.ChooseStep(static_cast<size_t>(entry));
        });
    }
}

void PlayerBar::ShowPosition() {
    const int last = model_.lastPosition();
    {
        const QSignalBlocker blocker(slider_);
        // A model with no positions (lastPosition below 0) still gets the valid range 0..0, and
        // the slider is disabled below. Signals are blocked while the range and value are set.
        slider_->setRange(0, std::max(last, 0));
        slider_->setValue(model_.position());
    }
    slider_->setEnabled(last >= 0);
    position_->setText(ToQt(model_.positionText()));
}

void PlayerBar::TogglePlay() {
    model_.TogglePlay();
    if (model_.timerRunning()) {
        timer_->start(model_.IntervalMs());
    } else {
        timer_->stop();
    }
    ShowPlayLook();
    emit moved();
}

void PlayerBar::Stop() {
    // Stopping goes through TogglePlay, so the timer, the button's look and moved stay in step
    // with the model.
    if (model_.playing()) TogglePlay();
}

void PlayerBar::Tick() {
    model_.Tick();
    // The QTimer stops only when the model's timer stops on this tick; the button's look is
    // refreshed either way.
    if (!model_.timerRunning()) timer_->stop();
    ShowPlayLook();
    emit moved();
}

void PlayerBar::ShowPlayLook() {
    const bool playing = model_.playing();
    play_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    play_->setAccessibleName(playing ? captions_.pause : captions_.play);
    // The tooltip follows the accessible name, so both read the pause caption while playing.
    play_->setToolTip(play_->accessibleName());
}

}  // namespace odrik::gui
