/*
 * Drives a view's player over a PlayerTrack. TogglePlay and TrackEnded set the playing look and
 * the timer flag. Tick steps the track while the timer runs, and the step box's text sets the
 * interval.
 */
#include "viewmodels/views/PlayerModel.h"

#include "viewmodels/views/PlayerInterval.h"

namespace odrik::vm {

PlayerModel::PlayerModel(PlayerTrack& track, PlayerRules rules) : track_(track), rules_(std::move(rules)) {
    steps_.entries = rules_.steps;
    if (rules_.firstStep < steps_.entries.size()) steps_.Select(rules_.firstStep);
}

void PlayerModel::TogglePlay() {
    playing_ = !playing_;
    // The timer follows each toggle. With looksPlayingAtEnd, the end leaves playing_ true and the
    // timer off, so the next click only turns playing off.
    timerRunning_ = playing_;
    if (playing_ && rules_.playsFromFirst) track_.MoveTo(0);
}

void PlayerModel::Tick() {
    if (!timerRunning_) return;
    if (!track_.Step()) TrackEnded();
}

void PlayerModel::TrackEnded() {
    timerRunning_ = false;
    if (!rules_.looksPlayingAtEnd) playing_ = false;
}

void PlayerModel::First() {
    // A last position of -1 means an empty track, and nothing moves.
    if (track_.LastPosition() >= 0) track_.MoveTo(0);
}

void PlayerModel::Last() {
    if (track_.LastPosition() >= 0) track_.MoveTo(track_.LastPosition());
}

void PlayerModel::ChooseStep(size_t entry) {
    if (entry < steps_.entries.size()) steps_.Select(entry);
}

int PlayerModel::IntervalMs() const { return PlayerIntervalMs(steps_.text, rules_.usualMs); }

std::vector<std::string> FinePlayerSteps() {
    std::vector<std::string> steps;
    for (int ms = kFastestPlayerStepMs; ms < 100; ms += 10) steps.push_back(std::to_string(ms) + "ms");
    for (int ms = 100; ms <= kSlowestPlayerStepMs; ms += 100) steps.push_back(std::to_string(ms) + "ms");
    return steps;
}

}  // namespace odrik::vm
