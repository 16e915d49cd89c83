#pragma once
#include <string>

#include "core/session/ProgramContext.h"
#include "core/trip/TripRecord.h"
#include "support/TestSupport.h"

namespace odrik::test {

// A program over a fresh home folder, as the pages see it; Start() drops the start-up messages (no
// catalogue there).
struct TestProgram {
    TestProgram() : context(HomeFolder{dir.path()}, reporter) {}
    void Start() {
        context.Start();
        reporter.messages.clear();
    }

    // Stores a trip of Anna's, ten minutes long: 10 km, 100 km/h at most, 7.5 L/100 km (31.36 MPG),
    // 3725 s idle. Returns it with its ID.
    TripRecord StoreTrip(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& vin);

    TempDir dir;
    RecordingReporter reporter;
    ProgramContext context;
};

}  // namespace odrik::test
