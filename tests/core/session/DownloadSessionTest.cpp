/*
 * Tests that drive a DownloadSession end to end against a real trip database kept in a temporary
 * folder. Trip files built with FlashImage are written to disk, imported through the session's
 * workers, identified, and then saved, deleted, cleared or exited. Results are checked through the
 * session's records and list rows, the observer's calls, the reporter's messages and questions,
 * and row counts in the database tables. The fixture helpers fix the order the session needs:
 * start an action, call WaitUntilSettled, then check the state. An import stops in Identifying,
 * and only FinishIdentification brings it back to Idle. Observers are called from the worker
 * threads, so any state they share with the test is locked or atomic.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>

#include "TripFileWriter.h"
#include "TripTestSupport.h"
#include "core/app/Messages.h"
#include "core/database/CTripDatabase.h"
#include "core/session/DownloadSession.h"
#include "support/TestSupport.h"
#include "viewmodels/download/TripListRow.h"

namespace odrik {
namespace {

using sim::FlashImage;
using sim::TripBuilder;

// A trip of `samples` samples starting at 2012-05-29 hh:00:00.
TripBuilder Trip(int hour, int samples) {
    TripBuilder trip;
    trip.Start({2012, 5, 29, hour, 0, 0});
    std::vector<int> speeds(static_cast<size_t>(samples));
    // Speeds cycle through 0 to 89, so any sample count gives varied but bounded values; sample
    // 95, for example, has speed 5.
    for (size_t i = 0; i < speeds.size(); ++i) speeds[i] = static_cast<int>(i % 90);
    trip.Speeds(speeds);
    return trip;
}

// Records what the session tells its observer; called from the workers too.
class RecordingObserver : public DownloadObserver {
public:
    // Runs on a worker thread, hence the lock around both the count and the promise.
    void OnRowsAdded(const std::vector<TripListEntry>& rows) override {
        std::lock_guard guard(lock);
        rowsAdded += rows.size();
        // The promise is fulfilled on the first call only and then dropped, so later calls never
        // set a value twice, which std::promise would refuse with an exception.
        if (firstRows) firstRows->set_value();
        firstRows.reset();
    }
    std::mutex lock;
    size_t rowsAdded = 0;
    // Engaged at construction so a test can take its future before the session starts and cannot
    // miss the first rows.
    std::optional<std::promise<void>> firstRows{std::in_place};
};

class DownloadSessionTest : public testing::Test {
protected:
    // ASSERT in SetUp ends the test before its body when the database cannot be opened.
    void SetUp() override { ASSERT_TRUE(database.OpenTripDatabase(folder.File("trip.db"))); }

    // Every session built from these services shares the same database, so a second session sees
    // what an earlier one stored.
    DownloadServices Services() { return {database, test::TripTestCatalogue(), test::TripTestSettings(), reporter}; }

    std::string WriteTripFile(const FlashImage& flash, const std::string& name = "trips.dat") {
        std::string error;
        // The path is returned even when writing fails, so the import that follows fails visibly
        // instead of the helper aborting.
        EXPECT_TRUE(flash.WriteTripFile(folder.File(name), error)) << error;
        return folder.File(name);
    }

    // Three trips: one over several sectors, one with trouble codes, one without a VIN.
    FlashImage ThreeTrips() {
        // Sample counts 6000, 20 and 30 add up to the 6050 TripFlow rows the tests expect once all
        // three are stored.
        FlashImage flash;
        flash.AddTrip(Trip(8, 6000).End());
        flash.AddTrip(Trip(9, 20).TroubleCodes({0x0143, 0x0300}, {0x0420}).End());
        flash.AddTrip(Trip(10, 30).NoVin().End());
        return flash;
    }

    void Import(DownloadSession& session, const std::string& path) {
        // ASSERT inside a void helper returns only from the helper; the calling test goes on
        // unless it checks for a failure.
        ASSERT_TRUE(session.ImportFile(path));
        session.WaitUntilSettled();
        ASSERT_EQ(session.State(), SessionState::Identifying);
        session.FinishIdentification();
        ASSERT_EQ(session.State(), SessionState::Idle);
    }

    void SaveAll(DownloadSession& session) {
        ASSERT_TRUE(session.Save());
        session.WaitUntilSettled();
        ASSERT_EQ(session.State(), SessionState::Idle);
    }

    // The column n of the query's last row; -1 without rows or when the query failed.
    int Number(const std::string& sql) {
        // Stays -1 if the callback never runs; the Query result is discarded, so a failed query
        // also gives -1. Each row overwrites the value, so the last one wins.
        int number = -1;
        static_cast<void>(
            database.Query(DbConnection::Trip, sql, {}, [&](const RowReader& row) { number = row.Int("n"); }));
        return number;
    }
    // The table name is pasted into the SQL text, so only fixed table names are passed in.
    int Count(const std::string& table) { return Number("SELECT count(*) AS n FROM " + table); }

    // Members are built in declaration order: the folder and reporter exist before the database
    // that uses them and outlive it.
    test::TempDir folder;
    test::RecordingReporter reporter;
    CTripDatabase database{reporter};
};

TEST_F(DownloadSessionTest, ImportListsTheTripsAndSavingTwiceStoresThemOnce) {
    const std::string path = WriteTripFile(ThreeTrips());
    RecordingObserver observer;
    DownloadSession session(Services(), &observer);
    Import(session, path);

    ASSERT_EQ(session.Records().size(), 3u);
    EXPECT_EQ(observer.rowsAdded, 3u);
    const std::vector<TripListRow> rows = MakeTripListRows(session.Rows());
    ASSERT_EQ(rows.size(), 3u);
    // rows[1] is the 09:00 trip: 20 samples at the default period end at 09:00:20.
    EXPECT_EQ(rows[1].cells[kTripNumberColumn], "2");
    EXPECT_EQ(rows[1].cells[kStartTimeColumn], "2012-05-29 09:00:00");
    EXPECT_EQ(rows[1].cells[kEndTimeColumn], "2012-05-29 09:00:20");
    EXPECT_EQ(rows[1].cells[kTripTypeColumn], "New");
    // Two stored codes plus one pending code give 3.
    EXPECT_EQ(rows[1].cells[kDtcCountColumn], "3");
    // The third trip was built with NoVin, so its VIN cell stays empty.
    EXPECT_EQ(rows[2].cells[kVinColumn], "");
    EXPECT_EQ(session.StatusLine(), "Trip Num=0,Read Trip=4,Deal Trip=4");  // the long trip took two blocks
    EXPECT_EQ(session.Records()[0].samples.size(), 6000u);

    // Names a record before the save to show the name reaches TripLog.
    session.Records()[0].Vehicle = "Golf";
    SaveAll(session);
    EXPECT_EQ(Count("TripLog"), 3);
    EXPECT_EQ(Count("TripFlow"), 6050);
    // Only the second trip carries trouble codes, so one DtcFrame row.
    EXPECT_EQ(Count("DtcFrame"), 1);
    // After the save, the same row reads as already stored.
    EXPECT_EQ(MakeTripListRows(session.Rows())[0].cells[kTripTypeColumn], "Exist");
    // Everything is saved, so Exit returns true without a question.
    EXPECT_TRUE(session.Exit());

    // The same trips again: recognised as stored, with their names; saving renames them only.
    DownloadSession again(Services());
    Import(again, path);
    ASSERT_EQ(again.Records().size(), 3u);
    for (const TripListRow& row : MakeTripListRows(again.Rows())) EXPECT_EQ(row.cells[kTripTypeColumn], "Exist");
    EXPECT_EQ(again.Records()[0].Vehicle, "Golf");
    // Decoded whole all the same: were it deleted before the save, the save would store it again.
    EXPECT_FALSE(again.Records()[0].samples.empty());
    again.Records()[0].Vehicle = "Polo";
    SaveAll(again);
    // Saving known trips adds no rows; only the name changes on the one renamed record.
    EXPECT_EQ(Count("TripLog"), 3);
    EXPECT_EQ(Count("TripFlow"), 6050);
    EXPECT_EQ(Number("SELECT count(*) AS n FROM TripLog WHERE Vehicle = 'Polo'"), 1);
    EXPECT_TRUE(reporter.messages.empty());
}

// An import that stores each trip as it is decoded: named first, listed as it came, stored, its
// samples let go; a second run finds every trip stored and renames it; a dry run stores nothing; a
// namer's refusal stops the run with nothing more stored.
TEST_F(DownloadSessionTest, ImportStoringAsDecodedKeepsOneTripAtATime) {
    const std::string path = WriteTripFile(ThreeTrips());
    // ImportAndStoreFile runs on a worker; store=false makes a dry run that names and lists trips
    // but writes nothing.
    const auto runWith = [&](DownloadSession& session, const TripNamer& name, bool store) {
        ASSERT_TRUE(session.ImportAndStoreFile(path, name, store));
        session.WaitUntilSettled();
        ASSERT_EQ(session.State(), SessionState::Idle);
    };
    std::vector<size_t> samplesNamed;
    const TripNamer van = [&](TripRecord& trip) {
        // Records how many samples each trip holds when it is named, to show it is named whole
        // before storing.
        samplesNamed.push_back(trip.samples.size());
        trip.Vehicle = "Van";
        return true;
    };
    DownloadSession dryRun(Services());
    runWith(dryRun, van, false);
    EXPECT_EQ(Count("TripLog"), 0);
    // Naming saw every sample even though nothing was stored.
    EXPECT_EQ(samplesNamed, (std::vector<size_t>{6000, 20, 30}));

    DownloadSession session(Services());
    runWith(session, van, true);
    EXPECT_TRUE(session.Saved());
    EXPECT_EQ(session.InsertedStores(), 3u);
    EXPECT_EQ(Count("TripLog"), 3);
    EXPECT_EQ(Count("TripFlow"), 6050);
    EXPECT_EQ(Number("SELECT count(*) AS n FROM TripLog WHERE Vehicle = 'Van'"), 3);
    ASSERT_EQ(session.Records().size(), 3u);
    // Once a trip is stored, its samples are released, keeping one decoded trip in memory at a
    // time.
    EXPECT_TRUE(session.Records()[0].samples.empty());
    const std::vector<TripListRow> rows = MakeTripListRows(session.Rows());
    ASSERT_EQ(rows.size(), 3u);
    // The row shows the state the trip had when listed, before it was stored.
    EXPECT_EQ(rows[0].cells[kTripTypeColumn], "New");
    EXPECT_EQ(rows[1].cells[kDtcCountColumn], "3");

    DownloadSession again(Services());
    runWith(
        again,
        [](TripRecord& trip) {
            trip.Vehicle = "Polo";
            return true;
        },
        true);
    EXPECT_EQ(again.InsertedStores(), 0u);
    // Every trip is found already stored, so the run renames all three and inserts none; TripFlow
    // stays at 6050.
    EXPECT_EQ(again.RenamedStores(), 3u);
    EXPECT_EQ(MakeTripListRows(again.Rows())[0].cells[kTripTypeColumn], "Exist");
    EXPECT_EQ(Count("TripFlow"), 6050);
    EXPECT_EQ(Number("SELECT count(*) AS n FROM TripLog WHERE Vehicle = 'Polo'"), 3);

    // Empties the tables so the refusal run starts from nothing; the test takes 1 as the statement
    // succeeding.
    ASSERT_EQ(database.ExecuteStatement("DELETE FROM TripLog"), 1);
    ASSERT_EQ(database.ExecuteStatement("DELETE FROM TripFlow"), 1);
    int named = 0;
    DownloadSession refused(Services());
    runWith(
        refused, [&](TripRecord&) { return ++named < 2; }, true);
    EXPECT_EQ(named, 2);
    EXPECT_EQ(refused.InsertedStores(), 1u);
    EXPECT_EQ(Count("TripLog"), 1);
    // A refusal stops the run without marking any trip as incomplete.
    EXPECT_EQ(refused.IncompleteTrips(), 0);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DownloadSessionTest, DeletedRowsLeaveTheListAndSaveDeletesOnlyStoredTrips) {
    FlashImage stored;
    stored.AddTrip(Trip(8, 10).End());
    stored.AddTrip(Trip(9, 10).End());
    DownloadSession session(Services());
    // The first import stores trips 1 and 2, so the next import finds them as stored.
    Import(session, WriteTripFile(stored, "stored.dat"));
    SaveAll(session);
    ASSERT_EQ(Count("TripLog"), 2);

    FlashImage all = stored;
    all.AddTrip(Trip(10, 10).End());
    Import(session, WriteTripFile(all, "all.dat"));
    // Index 0 is a stored trip and index 2 one that was never stored.
    ASSERT_TRUE(session.Delete({0, 2}));  // a stored trip and a new one
    const std::vector<TripListRow> rows = MakeTripListRows(session.Rows());
    ASSERT_EQ(rows.size(), 1u);
    // The remaining row still points at record 1; deleting does not shift record indices.
    EXPECT_EQ(rows[0].recordIndex, 1u);
    EXPECT_EQ(rows[0].cells[kTripNumberColumn], "2");  // not renumbered
    SaveAll(session);

    // The save removed the deleted stored trip from the database, skipped the deleted new one and
    // kept trip 2.
    EXPECT_EQ(Count("TripLog"), 1);
    EXPECT_EQ(Count("TripFlow"), 10);
    // TimeF is seconds of the day: the 09:00 trip starts at 9 × 3600 = 32400.
    EXPECT_EQ(Number("SELECT TimeF AS n FROM TripLog"), 9 * 3600);
}

TEST_F(DownloadSessionTest, ExitAsksOnlyWhileTripsAreUnsaved) {
    DownloadSession session(Services());
    EXPECT_TRUE(session.Exit());  // nothing to lose
    EXPECT_TRUE(reporter.questions.empty());

    const std::string path = WriteTripFile(ThreeTrips());
    Import(session, path);
    // The reporter answers no to the unsaved-trips question, so Exit refuses and the records stay.
    reporter.confirmAnswer = false;
    EXPECT_FALSE(session.Exit());
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0], Msg(197));
    EXPECT_EQ(session.Records().size(), 3u);
    reporter.confirmAnswer = true;
    // Answered yes, Exit asks again (second question) and empties records and rows.
    EXPECT_TRUE(session.Exit());
    EXPECT_TRUE(session.Records().empty());
    EXPECT_TRUE(session.Rows().empty());

    Import(session, path);
    SaveAll(session);
    EXPECT_TRUE(session.Exit());
    // After a save, Exit asks nothing, so the count stays at the two questions asked before.
    EXPECT_EQ(reporter.questions.size(), 2u);
}

TEST_F(DownloadSessionTest, RunsWithoutTripsAreReportedAndLeaveTheSessionIdle) {
    FlashImage cutAtSectorEnd;  // its end never arrives: a trip still open is not handed out
    // Only the first sector of a 20000-sample trip is kept, so the file ends before the trip does.
    cutAtSectorEnd.AddTrip(Trip(8, 20000).End(), {.keepSectors = 1});
    FlashImage noHeader;
    // One sector of zero bytes holds no trip header.
    noHeader.AddSector(std::vector<uint8_t>(512, 0x00));
    const std::string missing = folder.File("missing.dat");

    DownloadSession session(Services());
    // A missing file fails at once on the calling thread and leaves the session Idle.
    EXPECT_FALSE(session.ImportFile(missing));
    EXPECT_EQ(session.State(), SessionState::Idle);
    // Each run that yields no trip ends Idle, not Identifying, with an empty record list.
    for (const FlashImage& flash : {cutAtSectorEnd, noHeader}) {
        ASSERT_TRUE(session.ImportFile(WriteTripFile(flash)));
        session.WaitUntilSettled();
        EXPECT_EQ(session.State(), SessionState::Idle);
        EXPECT_TRUE(session.Records().empty());
    }
    // The file cut inside its trip says so too.
    ASSERT_EQ(reporter.messages.size(), 4u);
    EXPECT_EQ(reporter.messages[0].text, "open trip file failed! file=" + missing);
    EXPECT_EQ(reporter.messages[1].text,
              "The trip file ends inside a trip: 1 incomplete trip(s) at its end could not be read.");
    EXPECT_EQ(reporter.messages[2].text, "Data error! No trip found!");
    EXPECT_EQ(reporter.messages[3].text, "Data error! No trip found!");
}

TEST_F(DownloadSessionTest, ActionsAreRefusedUntilIdentificationEnds) {
    DownloadSession session(Services());
    ASSERT_TRUE(session.ImportFile(WriteTripFile(ThreeTrips())));
    session.WaitUntilSettled();
    ASSERT_EQ(session.State(), SessionState::Identifying);
    // While identification is open, every action is refused, a new import of the same file
    // included.
    EXPECT_FALSE(session.Delete({0}));
    EXPECT_FALSE(session.Save());
    EXPECT_FALSE(session.Exit());
    EXPECT_FALSE(session.Clear());
    EXPECT_FALSE(session.ImportFile(folder.File("trips.dat")));
    session.FinishIdentification();
    // Once identification ends, the same delete is accepted.
    EXPECT_TRUE(session.Delete({0}));
}

TEST_F(DownloadSessionTest, ClearEmptiesTheTripTables) {
    DownloadSession session(Services());
    Import(session, WriteTripFile(ThreeTrips()));
    SaveAll(session);
    ASSERT_TRUE(session.Clear());
    EXPECT_EQ(Count("TripLog"), 0);
    EXPECT_EQ(Count("TripFlow"), 0);
    // Clear works on the database only; the session's records and rows are left untouched.
    EXPECT_EQ(session.Records().size(), 3u);  // the lists stay as they are
}

// A device reader: hands out its sectors, then waits for more until it is told to stop.
BlockProducer WaitingReader(std::vector<std::vector<uint8_t>> sectors) {
    // The sectors are moved into the lambda, so the producer owns them for the whole run.
    return [sectors = std::move(sectors)](std::stop_token stop, const auto& append) {
        for (const auto& sector : sectors) append(sector);
        std::mutex lock;
        std::condition_variable_any wakeUp;
        std::unique_lock guard(lock);
        // Nothing ever notifies and the predicate is always false, so the wait ends only when the
        // stop token is signalled.
        wakeUp.wait(guard, stop, [] { return false; });
    };
}

TEST_F(DownloadSessionTest, AnyProducerFeedsARunAndStoppingItEndsTheRunWithWhatWasRead) {
    FlashImage flash;
    flash.AddTrip(Trip(8, 10).End());
    RecordingObserver observer;
    DownloadSession session(Services(), &observer);
    // Taken before StartRun so the first OnRowsAdded call cannot happen before the test is
    // waiting.
    std::future<void> firstRows = observer.firstRows->get_future();
    // The second argument shows up in the status line as Trip Num=5.
    ASSERT_TRUE(session.StartRun(WaitingReader(flash.Sectors()), 5));
    // The first trip is listed while the reader still blocks, so the run is still Running.
    firstRows.wait();
    EXPECT_EQ(session.State(), SessionState::Running);
    // Stopping the reader ends the run with the one trip already read, which then waits for
    // identification.
    session.StopReading();
    session.WaitUntilSettled();
    EXPECT_EQ(session.State(), SessionState::Identifying);
    EXPECT_EQ(session.StatusLine(), "Trip Num=5,Read Trip=1,Deal Trip=1");
    EXPECT_EQ(session.Records().size(), 1u);
}

TEST_F(DownloadSessionTest, ClosingDuringARunStopsItsWorkers) {
    FlashImage flash;
    flash.AddTrip(Trip(8, 10).End());
    RecordingObserver observer;
    std::future<void> firstRows = observer.firstRows->get_future();
    {
        DownloadSession session(Services(), &observer);
        ASSERT_TRUE(session.StartRun(WaitingReader(flash.Sectors()), 1));
        firstRows.wait();
    }  // must return: the reader is stopped and the decoder woken
    EXPECT_TRUE(reporter.messages.empty());
}

// Cancels the save as soon as the first trip is stored (called on the save worker).
class CancellingObserver : public DownloadObserver {
public:
    // Kept so OnProgress cancels only during a save and not during an import.
    void OnStateChanged(SessionState state) override { saving = state == SessionState::Saving; }
    void OnProgress(int position, int /*range*/) override {
        // The pointer is read once, so the check and the call use the same value even if the test
        // clears it meanwhile.
        DownloadSession* target = session;
        if (saving && position == 1 && target != nullptr) target->StopSaving();
    }
    std::atomic<bool> saving = false;
    // Atomic because the test sets and clears it while the save worker reads it.
    std::atomic<DownloadSession*> session = nullptr;
};

TEST_F(DownloadSessionTest, CancelledSaveKeepsWholeTripsAndSavingAgainStoresTheRest) {
    const std::string path = WriteTripFile(ThreeTrips());
    CancellingObserver observer;
    DownloadSession session(Services(), &observer);
    observer.session = &session;
    Import(session, path);
    // The save is cancelled after the first trip but still settles in Idle.
    SaveAll(session);
    EXPECT_EQ(Count("TripLog"), 1);
    EXPECT_EQ(Count("TripFlow"), 6000) << "the first trip whole";
    // A stored record receives a database ID; one left unsaved keeps 0, which lets the next save
    // pick it out.
    EXPECT_GT(session.Records()[0].ID, 0);
    EXPECT_EQ(session.Records()[1].ID, 0);

    // With the pointer cleared, the second save runs to the end and stores only the two trips
    // left.
    observer.session = nullptr;
    SaveAll(session);
    EXPECT_EQ(Count("TripLog"), 3);
    EXPECT_EQ(Count("TripFlow"), 6050);
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace odrik
