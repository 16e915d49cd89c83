#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/database/CTripDatabase.h"
#include "core/database/TripStorage.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"

namespace odrik::test {

// odrik-cli run on a home folder whose trip database the test fills.
class CliHomeTest : public ::testing::Test {
protected:
    // `arguments` are shell words as the test writes them.
    CommandRun Run(const std::string& arguments) { return RunCommand(CliOn(home.path()) + " " + arguments); }

    // A trip with two samples of engine speed, vehicle speed and air flow.
    static TripRecord SampleTrip(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& driver) {
        TripRecord trip;
        trip.DateF = trip.DateE = dateF;
        trip.TimeF = timeF;
        trip.TimeE = timeF + 2;
        trip.Circle = 1.0f;
        trip.vin = "1HGCM82633A004352";
        trip.Vehicle = vehicle;
        trip.Driver = driver;
        trip.DataFlowList = "0C 0D 10 ";
        trip.Distance = 1.25f;
        trip.AvgSpeed = 50;
        trip.samples = {{50, 0.0f, "1A F8 32 01 2C "}, {51, 0.0f, "1B F8 33 01 2D "}};
        return trip;
    }

    // Stores `trip` in the home folder's trip database; its ID.
    int32_t Store(TripRecord trip) {
        RecordingReporter reporter;
        CTripDatabase db(reporter);
        EXPECT_TRUE(db.OpenTripDatabase(HomeDatabase(home.path())));
        EXPECT_TRUE(odrik::StoreTrip(db, trip));
        return trip.ID;
    }
    int32_t StoreTrip(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& driver) {
        return Store(SampleTrip(dateF, timeF, vehicle, driver));
    }

    TempDir home;
};

}  // namespace odrik::test
