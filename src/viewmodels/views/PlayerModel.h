#pragma once
#include <string>
#include <vector>

#include "viewmodels/app/ChoiceLists.h"

namespace odrik::vm {

// What a player moves through: the samples of the trip a view shows.
class PlayerTrack {
public:
    virtual ~PlayerTrack() = default;
    // The last position; -1 when there is nothing to play.
    virtual int LastPosition() const = 0;
    virtual int Position() const = 0;
    // "position/count" as the view shows it.
    virtual std::string PositionText() const = 0;
    // Goes to `position`, kept within the track.
    virtual void MoveTo(int position) = 0;
    // One step forward; false when there is none left, and the player stops.
    virtual bool Step() = 0;
};

// How a view's player behaves: its step list, and what Play and the end of the track do.
struct PlayerRules {
    std::vector<std::string> steps;
    size_t firstStep = 0;
    // The user may type a step of his own ("35ms") into the list's box.
    bool typedSteps = false;
    // The step of a text that holds no number.
    int usualMs = 100;
    // Play starts from the first position, rather than where the track stands.
    bool playsFromFirst = false;
    // At the end the timer stops but the player still looks as playing, until the next click.
    bool looksPlayingAtEnd = false;
};

// The player of the trip views: play and pause, the first and the last position, the position the
// user moves to, and the step of its timer. The view runs a timer while timerRunning(), every
// IntervalMs(), calling Tick(); it shows the pause look while playing().
class PlayerModel {
public:
    PlayerModel(PlayerTrack& track, PlayerRules rules);

    void TogglePlay();
    void Tick();
    // The track ended under the player (its trip went away): the timer stops.
    void TrackEnded();
    bool playing() const { return playing_; }
    bool timerRunning() const { return timerRunning_; }

    void First();
    void Last();
    void MoveTo(int position) { track_.MoveTo(position); }
    int position() const { return track_.Position(); }
    int lastPosition() const { return track_.LastPosition(); }
    std::string positionText() const { return track_.PositionText(); }

    const ChoiceBox& steps() const { return steps_; }
    bool typedSteps() const { return rules_.typedSteps; }
    void ChooseStep(size_t entry);
    void SetStepText(std::string text) { steps_.text = std::move(text); }
    // The timer's interval for the step chosen or typed, within the fastest and the slowest step.
    int IntervalMs() const;

private:
    PlayerTrack& track_;
    PlayerRules rules_;
    ChoiceBox steps_;
    bool playing_ = false;
    bool timerRunning_ = false;
};

// The 19 steps of a fine player: "10ms" ... "90ms", then "100ms" ... "1000ms".
std::vector<std::string> FinePlayerSteps();

}  // namespace odrik::vm
