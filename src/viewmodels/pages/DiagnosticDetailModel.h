#pragma once
#include <string>
#include <vector>

#include "core/trip/TripRecord.h"
#include "viewmodels/app/TextTable.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The diagnostic detail dialog: for the current trip of the Diagnostic page's result, its I/M
// readiness, its trouble codes and its freeze frames, each a list of its own. It works on the page's
// trips, so a delete here is seen there.
class DiagnosticDetailModel {
public:
    enum Tab { kReadinessTab, kTroubleTab, kFreezeFrameTab };

    // `current` must be a position in `trips`, which must not be empty.
    DiagnosticDetailModel(ProgramContext& program, std::vector<TripRecord>& trips, size_t current);

    size_t tripCount() const { return trips_.size(); }
    size_t current() const { return current_; }
    const TripRecord& currentTrip() const { return trips_[current_]; }
    // The trip selector's entries: "1" to the number of trips.
    std::vector<std::string> TripNumbers() const;
    // Makes another trip current and refills the three lists; a position outside the list is ignored.
    void SetCurrent(size_t position);

    const TextTable& readiness() const { return readiness_; }
    const TextTable& trouble() const { return trouble_; }
    const TextTable& freezeFrames() const { return freezeFrames_; }

    // Deletes the current trip's trouble-code (freeze-frame) frames from the database and from its
    // list, and refills. False after a reported database error, with the list kept.
    bool DeleteTroubleCodes();
    bool DeleteFreezeFrames();
    // A list was changed: the page searches again when the dialog closes.
    bool changed() const { return changed_; }

private:
    bool DeleteFrames(Tab list);
    void Fill();
    void FillReadiness(const TripRecord& trip);
    void FillTrouble(const TripRecord& trip);
    void FillFreezeFrames(const TripRecord& trip);

    ProgramContext& program_;
    std::vector<TripRecord>& trips_;
    size_t current_;
    bool changed_ = false;
    TextTable readiness_;
    TextTable trouble_;
    TextTable freezeFrames_;
};

// The status word of readiness character `state` for monitor `monitor` (0: the lamp).
std::string ReadinessStatusText(size_t monitor, char state);

}  // namespace odrik::vm
