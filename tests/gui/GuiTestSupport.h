#pragma once
#include <QString>
#include <string>

#include "core/session/ProgramContext.h"
#include "core/trip/TripRecord.h"
#include "support/TestSupport.h"

namespace odrik::test {

constexpr int32_t kTripDay = 20240305;

// A program over a fresh home folder, its start-up messages (no catalogue there) dropped.
struct GuiProgram {
    GuiProgram() : context(HomeFolder{dir.path()}, reporter) {}
    void Start() {
        context.Start();
        reporter.messages.clear();
    }

    // Stores a trip of kTripDay starting at `timeF`.
    TripRecord StoreTrip(int32_t timeF, const std::string& vehicle, const std::string& vin);

    TempDir dir;
    RecordingReporter reporter;
    ProgramContext context;
};

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace odrik::test
