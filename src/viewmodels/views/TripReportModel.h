#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/app/ChoiceLists.h"
#include "viewmodels/app/TextTable.h"
#include "viewmodels/views/PlayerModel.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The trip detail report: one stored trip of the trip log's list at a time, its header, the decoded
// PID values of one sample ("frame") with a player that steps through the samples, and its trouble
// codes. It works on the trip log's own list of trips: a deleted trip leaves that list, a re-identified
// one changes there, and a trip's samples, once read, stay in its record for the plot view too.
class TripReportModel final : private PlayerTrack {
public:
    struct Header {
        ChoiceBox trip;         // "1".."N", the shown trip selected
        std::string tripCount;  // N
        std::string vin;
        ChoiceBox vehicle;  // a blank, then the vehicle names; editable
        ChoiceBox driver;   // a blank, then the driver names; editable
        std::string start;
        std::string end;
        std::string distance;
        std::string avgSpeed;
        std::string maxSpeed;
        std::string framePosition;  // "frame/samples"
    };

    explicit TripReportModel(ProgramContext& program);

    // Shows `trips[position]` (the first trip when `position` is out of the list) of a list that
    // must outlive the model's use of it.
    void Open(std::vector<TripRecord>& trips, size_t position);
    // Loads another trip of the list; nothing for a position outside it. The frame stays where it
    // was, kept within the new trip's samples.
    void ShowTrip(size_t position);

    // The shown trip, or nothing when the list is empty (or was emptied by Delete).
    std::optional<size_t> tripIndex() const { return tripIndex_; }
    const TripRecord* trip() const;
    const std::vector<TripRecord>* trips() const { return trips_; }
    const Header& header() const { return header_; }
    const TextTable& table() const { return table_; }
    const std::vector<std::string>& troubleLines() const { return troubleLines_; }

    // The slider: 0..samples - 1; -1 for the last when the trip has no samples.
    int lastFrame() const;
    int frame() const { return frame_; }
    // The user moved the slider (or the views did): that frame, kept within the samples, is shown.
    void SetFrame(int frame);

    // The player through the frames, from where it stands, a step of 100 to 1000 ms. Past the last
    // frame it stays on the last and the timer stops, while the player still looks as playing until
    // the next click.
    PlayerModel& player() { return player_; }
    const PlayerModel& player() const { return player_; }

    // The Vehicle and Driver boxes' texts as the user left them.
    void SetVehicleText(const std::string& text) { header_.vehicle.text = text; }
    void SetDriverText(const std::string& text) { header_.driver.text = text; }
    // Stores the shown trip's vehicle and driver, keeping its bus type when the vehicle is unchanged
    // and taking the named vehicle's otherwise; the trip record changes only when the database did.
    bool SaveIdentity();
    // Asks, then deletes the shown trip with its samples and frames and shows the trip that takes
    // its place (or the new last one). False, with nothing changed, when declined or when the
    // database refused (reported).
    bool DeleteTrip();

    // The logged PIDs of the shown trip, and the PIDs the table lists (empty: all).
    const std::vector<uint8_t>& pidList() const { return pidList_; }
    const std::vector<uint8_t>& filter() const { return filter_; }
    void SetFilter(std::vector<uint8_t> filter);

    // Shows the current frame again (after a change of the unit system, say).
    void ShowFrame();

private:
    void Load();
    void FillHeader(const TripRecord& trip);
    void ClearView();
    int LastPosition() const override { return lastFrame(); }
    int Position() const override { return frame_; }
    std::string PositionText() const override { return header_.framePosition; }
    void MoveTo(int position) override { SetFrame(position); }
    bool Step() override;

    ProgramContext& program_;
    std::vector<TripRecord>* trips_ = nullptr;
    std::optional<size_t> tripIndex_;
    int frame_ = 0;
    std::vector<uint8_t> pidList_;
    bool pidListValid_ = false;
    std::vector<uint8_t> filter_;
    Header header_;
    TextTable table_;
    std::vector<std::string> troubleLines_;
    PlayerModel player_;
};

}  // namespace odrik::vm
