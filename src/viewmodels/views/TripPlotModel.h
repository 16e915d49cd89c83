#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/views/PlayerModel.h"
#include "viewmodels/views/PlotChart.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The trip plot view: up to four PIDs of one trip of the trip log's list charted over the trip's
// time, a player that slides the chart's window through the trip, the trip's trouble codes, and
// the trip's navigation and deletion. It works on the trip log's list, shared with the report view.
class TripPlotModel final : private PlayerTrack {
public:
    static constexpr int32_t kDefaultCursorColour = 0xFF0000;  // low byte red: blue

    explicit TripPlotModel(ProgramContext& program);

    // After every change of the chart's window: the slider and the position text follow it.
    std::function<void()> positionChanged;

    PlotChart& chart() { return chart_; }
    const PlotChart& chart() const { return chart_; }

    // The trip log's list and the trip to show (the first when there is no position).
    void Open(std::vector<TripRecord>& trips, std::optional<size_t> position);
    // The container shows this view on the report's trip: loaded when it differs from the view's.
    void ShowTrip(size_t index);
    void ChooseTrip(size_t entry);
    void ChoosePid(int slot, size_t entry);
    void SetMerged(bool on);
    // The trip shown; none while the list is empty.
    const TripRecord* trip() const { return trips_ && tripIndex_ < trips_->size() ? &(*trips_)[tripIndex_] : nullptr; }
    std::optional<size_t> tripIndex() const {
        return trips_ && !trips_->empty() ? tripIndex_ : std::optional<size_t>();
    }

    // The player slides the chart's window through the trip, from its start, a step of 10 to 1000
    // ms (or one the user types); at the end it stops.
    PlayerModel& player() { return player_; }
    const PlayerModel& player() const { return player_; }

    // Asks, then deletes the current trip and shows the one now at its position. False when there
    // was none, the question was declined or the database refused (reported).
    bool DeleteTrip();

    // Where Save and Print put the chart's picture (tmp/plot.bmp in the home folder); the folder is
    // made when missing.
    std::string PicturePath() const;
    // The picture could not be written: says so.
    void ReportPictureFailed() const;
    // The texts of the four PID lists, as the export shows them.
    std::vector<std::string> PidTexts() const;

    const ChoiceBox& tripChoice() const { return tripChoice_; }
    const std::string& tripCountText() const { return tripCountText_; }
    const ChoiceBox& pidChoice(int slot) const { return pidChoices_[static_cast<size_t>(slot)]; }
    const std::string& positionText() const { return positionText_; }
    int sliderMaximum() const { return sliderMaximum_; }
    int sliderPosition() const { return sliderPosition_; }
    const std::vector<std::string>& troubleLines() const { return troubleLines_; }
    bool merged() const { return merged_; }
    // The slot's chosen PID, kept across trips that did not log it.
    std::optional<uint8_t> slotPid(int slot) const { return slots_[static_cast<size_t>(slot)].pid; }

private:
    struct Slot {
        std::optional<uint8_t> pid;
        std::string unit;
        std::string siUnit;
    };

    TripRecord* Trip();
    void LoadTrip(size_t index);
    void TakeChoice(int slot);
    void LoadSeries(int slot);
    void ViewChanged(int end);
    int LastPosition() const override;
    int Position() const override { return sliderPosition_; }
    std::string PositionText() const override { return positionText_; }
    void MoveTo(int position) override { chart_.ScrollTo(position); }
    bool Step() override { return !chart_.PlayStep(); }

    ProgramContext& program_;
    PlotChart chart_;
    std::vector<TripRecord>* trips_ = nullptr;
    size_t tripIndex_ = 0;
    std::vector<uint8_t> pidList_;
    std::array<Slot, kPlotSlotCount> slots_;
    std::array<ChoiceBox, kPlotSlotCount> pidChoices_;
    ChoiceBox tripChoice_;
    std::string tripCountText_;
    std::string positionText_;
    int sliderMaximum_ = 0;
    int sliderPosition_ = 0;
    std::vector<std::string> troubleLines_;
    bool merged_ = false;
    PlayerModel player_;
};

// The cursor colour kept in the plot settings file ("rec.ini" of the home folder, [Plot] number):
// its low byte is red, the next green, the next blue.
PlotRgb ColourFromSetting(int32_t value);

}  // namespace odrik::vm
