#pragma once
#include <QString>
#include <QWidget>

#include "viewmodels/views/PlayerModel.h"

class QComboBox;
class QLabel;
class QTimer;
class QToolButton;

namespace odrik::gui {

class CNiceSliderCtrl;

// The captions a view gives its player's controls; each control is named by its caption (the play
// button by what a click does).
struct PlayerCaptions {
    QString first;
    QString play;
    QString pause;
    QString last;
    QString position;      // the slider
    QString positionText;  // what the "position/count" text is
    QString step;
};

// The player row of the trip views over a PlayerModel: first, play or pause, last, the position
// slider with its "position/count" text, and the step list. It runs the timer as the model says.
class PlayerBar final : public QWidget {
    Q_OBJECT
public:
    PlayerBar(vm::PlayerModel& model, const PlayerCaptions& captions, QWidget* parent = nullptr);

    // Shows the model's position on the slider and in the text.
    void ShowPosition();
    void TogglePlay();
    // Stops a playing player, as its button does.
    void Stop();

    QToolButton* firstButton() const { return first_; }
    QToolButton* playButton() const { return play_; }
    QToolButton* lastButton() const { return last_; }
    CNiceSliderCtrl* slider() const { return slider_; }
    QLabel* positionLabel() const { return position_; }
    QComboBox* stepBox() const { return step_; }
    QTimer* timer() const { return timer_; }

signals:
    // The player or the user moved the position: the view shows it.
    void moved();

private:
    void Tick();
    void ShowPlayLook();

    vm::PlayerModel& model_;
    PlayerCaptions captions_;
    QToolButton* first_;
    QToolButton* play_;
    QToolButton* last_;
    CNiceSliderCtrl* slider_;
    QLabel* position_;
    QComboBox* step_;
    QTimer* timer_;
};

}  // namespace odrik::gui
