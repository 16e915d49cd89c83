/*
 * Checks that decoded trips are stored and found again, on both engines, through StoreTrip,
 * FindStoredTrip and the read-back queries. Each test starts from the fixture's empty database and
 * builds trips with MakeTrip. It then checks the result through QueryTrips, QueryTripSamples and
 * the frame queries, or through CountRows on TripLog, TripFlow, FreezeFrame and DtcFrame. The
 * usual order is FindStoredTrip on a freshly decoded record, which fills in its ID and names when
 * a stored row matches, then StoreTrip, whose StoreOutcome reports Inserted, Renamed or Completed.
 * Failures are judged both by the rows left behind and by the reporter's messages.
 */
#include <gtest/gtest.h>

#include "TripDatabaseFixture.h"
#include "core/database/RecordMaintenance.h"
#include "core/database/ReportQueries.h"
#include "core/database/TripStorage.h"

namespace odrik::test {
namespace {

constexpr const char* kVin = "1HGCM82633A004352";

using TripStorageTest = TripDatabaseTest;

TEST_P(TripStorageTest, NewTripIsStoredWithAllItsRowsInListOrder) {
    // Three samples give TimeE = 3661 + 3 = 3664 and three TripFlow rows.
    TripRecord trip = MakeTrip(20120529, 3661, kVin, 3);
    trip.Device = "Logger 1";
    trip.Distance = 12.5f;
    trip.freezeFrames = {{20120529, 3700, "0C 0D ", "1A F8 32 "}, {20120529, 3710, "05 ", "5A "}};
    trip.dtcFrames = {{20120529, 3720, "01 33 ", "02 44 "}, {20120529, 3730, "01 34 ", ""}};

    // On success StoreTrip writes the new row's id back into trip.ID, which the later queries key
    // on.
    ASSERT_TRUE(StoreTrip(db, trip)) << Said();
    EXPECT_TRUE(reporter.messages.empty()) << Said();
    ASSERT_GT(trip.ID, 0);

    std::vector<TripRecord> stored;
    // The date bounds 20120529 to 20120529 cover only this trip's start date, so exactly one row
    // is expected.
    ASSERT_TRUE(QueryTrips(db, stored, "", "", "", 20120529, 20120529));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].ID, trip.ID);
    EXPECT_EQ(stored[0].vin, kVin);
    EXPECT_EQ(stored[0].Device, "Logger 1");
    EXPECT_EQ(stored[0].im, "012301230123");
    EXPECT_EQ(stored[0].DataFlowList, "0C 0D 10 ");
    EXPECT_FLOAT_EQ(stored[0].Distance, 12.5f);
    // Names the identification left empty are stored as NULL.
    EXPECT_EQ(CountRows("TripLog", "Vehicle IS NULL AND Driver IS NULL"), 1);

    TripSampleList samples;
    ASSERT_TRUE(QueryTripSamples(db, samples, trip.ID));
    ASSERT_EQ(samples.size(), 3u);
    // Samples come back in the order they were pushed, so they are compared index by index.
    for (size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].Flow, trip.samples[i].Flow);
        EXPECT_EQ(samples[i].Speed, trip.samples[i].Speed);
    }
    std::vector<FreezeFrameRecord> freezeFrames;
    ASSERT_TRUE(QueryFreezeFrames(db, freezeFrames, trip.ID));
    // Frames also keep list order: the first freeze frame's list and the second one's values are
    // checked.
    ASSERT_EQ(freezeFrames.size(), 2u);
    EXPECT_EQ(freezeFrames[0].framelist, "0C 0D ");
    EXPECT_EQ(freezeFrames[1].frameval, "5A ");
    std::vector<DtcFrameRecord> dtcFrames;
    ASSERT_TRUE(QueryDtcFrames(db, dtcFrames, trip.ID));
    ASSERT_EQ(dtcFrames.size(), 2u);
    EXPECT_EQ(dtcFrames[0].PendingFrame, "02 44 ");
    EXPECT_EQ(dtcFrames[1].TimeF, 3730);
    // A reading without pending codes keeps them as NULL.
    EXPECT_EQ(CountRows("DtcFrame", "PendingFrame IS NULL"), 1);
}

// MakeTrip's default of 0 samples and no frames leaves nothing but the TripLog row.
TEST_P(TripStorageTest, TripWithoutRowsGivesOneTripLogRowOnly) {
    TripRecord trip = MakeTrip(20120529, 100, kVin);
    ASSERT_TRUE(StoreTrip(db, trip));
    EXPECT_EQ(CountRows("TripLog"), 1);
    EXPECT_EQ(CountRows("TripFlow") + CountRows("FreezeFrame") + CountRows("DtcFrame"), 0);
}

TEST_P(TripStorageTest, StoredTripIsFoundByStartAndVinIncludingAMissingVin) {
    TripRecord withVin = MakeTrip(20120529, 3661, kVin, 1);
    withVin.Vehicle = "Shop's van";
    withVin.Driver = "Ann";
    TripRecord withoutVin = MakeTrip(20120529, 3661, "", 1);
    withoutVin.Vehicle = "Pickup";
    ASSERT_TRUE(StoreTrip(db, withVin));
    ASSERT_TRUE(StoreTrip(db, withoutVin));
    // The empty vin is stored as NULL, yet both lookups below still tell the two trips apart.
    EXPECT_EQ(CountRows("TripLog", "vin IS NULL"), 1);

    struct Case {
        int32_t dateF;
        int32_t timeF;
        std::string vin;
        // expectedId and vehicle give what the lookup should fill in; 0 and an empty name mean no
        // match.
        int32_t expectedId;  // 0: not stored
        std::string vehicle;
    };
    // Cases: exact start and vin, empty vin, one second later, the next day, and a vin differing
    // in one character.
    const Case cases[] = {
        {20120529, 3661, kVin, withVin.ID, "Shop's van"},
        {20120529, 3661, "", withoutVin.ID, "Pickup"},
        {20120529, 3662, kVin, 0, ""},
        {20120530, 3661, "", 0, ""},
        {20120529, 3661, "2HGCM82633A004352", 0, ""},
    };
    for (const Case& c : cases) {
        TripRecord decoded = MakeTrip(c.dateF, c.timeF, c.vin);
        // DateE is cleared so the check below shows whether the lookup copied it from the stored
        // row: 20120529 when found, 0 otherwise.
        decoded.DateE = 0;
        EXPECT_EQ(FindStoredTrip(db, decoded), c.expectedId != 0) << c.timeF << " " << c.vin;
        EXPECT_EQ(decoded.ID, c.expectedId) << c.timeF << " " << c.vin;
        EXPECT_EQ(decoded.Vehicle, c.vehicle);
        EXPECT_EQ(decoded.DateE, c.expectedId != 0 ? 20120529 : 0);
        // GetTripId answers from the start and vin alone, and gives 0 when no row matches.
        EXPECT_EQ(GetTripId(db, c.dateF, c.timeF, c.vin), c.expectedId);
    }
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(TripStorageTest, NewestOfSeveralMatchingRowsSuppliesTheValues) {
    TripRecord first = MakeTrip(20120529, 3661, kVin);
    first.Driver = "Ann";
    TripRecord second = MakeTrip(20120529, 3661, kVin);
    second.Driver = "Bob";
    ASSERT_TRUE(StoreTrip(db, first));
    // A database written before trips were stored once can hold the same trip twice.
    const int secondId = InsertTrip(db, second);
    // InsertTrip skips the lookup, so this second row has the same start and vin with a higher id.
    ASSERT_GT(secondId, first.ID);

    TripRecord decoded = MakeTrip(20120529, 3661, kVin);
    ASSERT_TRUE(FindStoredTrip(db, decoded));
    // With two matches the higher id wins, and its driver comes with it.
    EXPECT_EQ(decoded.ID, secondId);
    EXPECT_EQ(decoded.Driver, "Bob");
}

TEST_P(TripStorageTest, TripDownloadedAgainOnlyUpdatesItsIdentity) {
    TripRecord trip = MakeTrip(20120529, 3661, kVin, 5);
    trip.Vehicle = "Van";
    trip.Driver = "Ann";
    ASSERT_TRUE(StoreTrip(db, trip));

    TripRecord again = MakeTrip(20120529, 3661, kVin, 5);
    ASSERT_TRUE(FindStoredTrip(db, again));
    again.Vehicle = "";  // the user cleared the vehicle
    again.Driver = "Bob";
    again.BusType = 7;
    again.Distance = 99.0f;  // not written: only the identity is
    ASSERT_TRUE(StoreTrip(db, again));

    EXPECT_EQ(CountRows("TripLog"), 1);
    // The five samples are not written again.
    EXPECT_EQ(CountRows("TripFlow"), 5);
    // The cleared vehicle is stored as '' rather than NULL. Distance keeps the 0 from the first
    // store instead of the 99 set afterwards.
    EXPECT_EQ(CountRows("TripLog", "Vehicle = '' AND Driver = 'Bob' AND BusType = 7 AND Distance = 0"), 1);
}

// Two runs (two connections, as two processes have) both decoded the trip as new; the second to
// store it finds it stored and only renames it.
TEST_P(TripStorageTest, TripStoredByAnotherRunMeanwhileIsRenamedNotStoredTwice) {
    // A second connection to the same database, sharing the reporter so that messages from either
    // land in one list.
    CTripDatabase other(reporter);
    ASSERT_TRUE(other.OpenTripDatabase(choice));
    // Run once with a vin and once with an empty vin.
    for (const std::string vin : {kVin, ""}) {
        TripRecord mine = MakeTrip(20120529, 3661, vin, 4);
        TripRecord theirs = MakeTrip(20120529, 3661, vin, 4);
        // Both connections see the trip as new before either stores it.
        ASSERT_FALSE(FindStoredTrip(db, mine));
        ASSERT_FALSE(FindStoredTrip(other, theirs));
        theirs.Driver = "Ann";
        mine.Driver = "Bob";

        const StoreOutcome first = StoreTrip(other, theirs);
        // The other connection stored the trip first, so this store finds the row and takes its
        // id, as the next checks show.
        const StoreOutcome second = StoreTrip(db, mine);
        ASSERT_TRUE(first && second) << Said();
        EXPECT_EQ(first.action, StoreAction::Inserted);
        EXPECT_EQ(second.action, StoreAction::Renamed);
        EXPECT_EQ(mine.ID, theirs.ID);
    }
    // One TripLog row per vin, and 4 samples each stored once (8 TripFlow rows), both renamed to
    // Bob.
    EXPECT_EQ(CountRows("TripLog"), 2);
    EXPECT_EQ(CountRows("TripFlow"), 8);
    EXPECT_EQ(CountRows("TripLog", "Driver = 'Bob'"), 2);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(TripStorageTest, RemovedTripLeavesNoTrace) {
    TripRecord stored = MakeTrip(20120529, 100, kVin, 4);
    stored.dtcFrames = {{20120529, 110, "01 33 ", ""}};
    ASSERT_TRUE(StoreTrip(db, stored));
    TripRecord other = MakeTrip(20120529, 200, kVin, 2);
    ASSERT_TRUE(StoreTrip(db, other));

    // A trip marked removed that was never stored still counts as a success and writes nothing.
    TripRecord removedNew = MakeTrip(20120530, 100, kVin, 3);
    removedNew.removed = true;
    EXPECT_TRUE(StoreTrip(db, removedNew));
    stored.removed = true;
    // Marking the stored trip removed deletes its TripLog, TripFlow and DtcFrame rows. Only
    // `other` and its 2 samples remain.
    EXPECT_TRUE(StoreTrip(db, stored));

    EXPECT_EQ(CountRows("TripLog"), 1);
    EXPECT_EQ(CountRows("TripFlow"), 2);
    EXPECT_EQ(CountRows("DtcFrame"), 0);
    EXPECT_TRUE(reporter.messages.empty()) << Said();
}

TEST_P(TripStorageTest, SequenceByteFFIsNoRemovalMark) {
    TripRecord trip = MakeTrip(20120529, 100, kVin, 2);
    // A sequence byte of 0xFF alone does not remove the trip: both samples are stored.
    trip.sequence = 0xFF;
    ASSERT_TRUE(StoreTrip(db, trip));
    EXPECT_EQ(CountRows("TripFlow"), 2);
}

TEST_P(TripStorageTest, StoreFailingHalfWayLeavesNoTraceAndReportsOnce) {
    TripRecord broken = MakeTrip(20120529, 100, kVin, 6);
    TripSampleList samples;
    for (size_t i = 0; i < broken.samples.size(); ++i) {
        // Sample 3 gets a 771-character Flow. The rows before it are valid, so the store fails
        // part-way through.
        samples.push_back(i == 3 ? TripSample{0, 0.0f, std::string(771, 'A')}
                                 : broken.samples[i]);  // longer than the Flow column
    }
    broken.samples = samples;
    TripRecord next = MakeTrip(20120529, 200, kVin, 2);

    // Whatever was written before the failing row is gone: no TripLog or TripFlow row remains, the
    // id stays 0 and there is exactly one message.
    EXPECT_FALSE(StoreTrip(db, broken));
    EXPECT_EQ(broken.ID, 0);
    ASSERT_EQ(reporter.messages.size(), 1u) << Said();
    EXPECT_EQ(reporter.messages[0].caption, "Database error: ");
    EXPECT_EQ(CountRows("TripLog"), 0);
    EXPECT_EQ(CountRows("TripFlow"), 0);

    // Not taken for stored by the next download; the next trip is stored normally.
    TripRecord again = MakeTrip(20120529, 100, kVin);
    // The failed trip is not found, so its next download would be stored from scratch.
    EXPECT_FALSE(FindStoredTrip(db, again));
    EXPECT_TRUE(StoreTrip(db, next));
    EXPECT_EQ(CountRows("TripFlow"), 2);
}

TEST_P(TripStorageTest, StoreIntoReadOnlyDatabaseIsReportedAndWritesNothing) {
    // The session is made read-only in each engine's own terms. ExecuteStatement is expected to
    // return 1 for that statement.
    ASSERT_EQ(db.ExecuteStatement(EngineSql("PRAGMA query_only = 1", "SET default_transaction_read_only = on")), 1);
    TripRecord trip = MakeTrip(20120529, 100, kVin, 3);
    EXPECT_FALSE(StoreTrip(db, trip));
    EXPECT_EQ(trip.ID, 0);
    EXPECT_EQ(reporter.messages.size(), 1u) << Said();
    EXPECT_EQ(CountRows("TripLog") + CountRows("TripFlow"), 0);
}

// A trip found stored at decoding and deleted before the save (by this user or another run) is
// stored again, whole: a rename of a row that is gone would store nothing and count it as stored.
TEST_P(TripStorageTest, RenameOfATripDeletedMeanwhileStoresItAgain) {
    TripRecord first = MakeTrip(20120529, 3661, kVin, 5);
    ASSERT_TRUE(StoreTrip(db, first));
    TripRecord again = MakeTrip(20120529, 3661, kVin, 5);
    ASSERT_TRUE(FindStoredTrip(db, again));
    // After this delete, `again` still carries the id FindStoredTrip gave it, but that row no
    // longer exists.
    ASSERT_EQ(DeleteTrip(db, first.ID), 1);

    again.Driver = "Ann";
    // The store detects the missing row and inserts the whole trip under a new id instead of
    // renaming.
    const StoreOutcome outcome = StoreTrip(db, again);
    ASSERT_TRUE(outcome) << Said();
    EXPECT_EQ(outcome.action, StoreAction::Inserted);
    EXPECT_NE(again.ID, first.ID);
    EXPECT_EQ(CountRows("TripLog", "Driver = 'Ann'"), 1);
    EXPECT_EQ(CountRows("TripFlow", "tripID = " + std::to_string(again.ID)), 5);
}

// A trip whose continuation was missing is stored as far as it came, marked; the same trip
// arriving later with more samples replaces it under its names; one arriving no longer only renames it.
TEST_P(TripStorageTest, IncompleteTripIsMarkedAndReplacedByALongerArrival) {
    TripRecord cut = MakeTrip(20120529, 3661, kVin, 3);
    cut.incomplete = true;
    cut.Vehicle = "Van";
    cut.Driver = "Ann";
    // Stored with Incomplete = 1.
    ASSERT_EQ(StoreTrip(db, cut).action, StoreAction::Inserted);
    EXPECT_EQ(CountRows("TripLog", "Incomplete = 1"), 1);

    TripRecord shortAgain = MakeTrip(20120529, 3661, kVin, 3);
    // The incomplete row is not reported as stored, and the id stays 0, but its names are still
    // copied into the record.
    EXPECT_FALSE(FindStoredTrip(db, shortAgain)) << "an incomplete trip is offered as new";
    EXPECT_EQ(shortAgain.ID, 0);
    EXPECT_EQ(shortAgain.Vehicle, "Van") << "with the names it was stored under";
    shortAgain.incomplete = true;
    // An arrival of the same length only renames the stored trip: TripFlow still holds 3 rows.
    EXPECT_EQ(StoreTrip(db, shortAgain).action, StoreAction::Renamed);
    EXPECT_EQ(CountRows("TripFlow"), 3);

    TripRecord whole = MakeTrip(20120529, 3661, kVin, 8);
    whole.Driver = "Bob";  // the user named another driver; the vehicle left empty keeps the stored one
    // With 8 samples against 3 stored, the store replaces the rows and clears the mark. It keeps
    // the stored vehicle because this one is empty.
    const StoreOutcome outcome = StoreTrip(db, whole);
    ASSERT_TRUE(outcome) << Said();
    EXPECT_EQ(outcome.action, StoreAction::Completed);
    EXPECT_EQ(CountRows("TripLog"), 1);
    EXPECT_EQ(CountRows("TripLog", "Incomplete = 0 AND Vehicle = 'Van' AND Driver = 'Bob'"), 1);
    EXPECT_EQ(CountRows("TripFlow"), 8);
    // The 8 rows belong to the id written back into whole.ID.
    EXPECT_EQ(CountRows("TripFlow", "tripID = " + std::to_string(whole.ID)), 8);
    TripRecord later = MakeTrip(20120529, 3661, kVin, 8);
    // Once complete, the trip is found as stored.
    EXPECT_TRUE(FindStoredTrip(db, later));
}

// Instantiates every case on SQLite and on PostgreSQL; the PostgreSQL cases skip when no test
// server is available.
ODRIK_ON_BOTH_ENGINES(TripStorageTest);

}  // namespace
}  // namespace odrik::test
