/*
 * Drives DownloadDialogModel from end to end against a real trip database in a temporary folder.
 * It imports a trip file built with FlashImage, identifies vehicles and drivers, deletes checked
 * rows, saves and exits. Workers post their results to the interface, and InterfaceQueue stands in
 * for the interface thread: each state change a test waits for happens only while RunUntil runs
 * the posted tasks. Questions and messages go to a RecordingReporter, whose confirmAnswer decides
 * each confirmation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "TripFileWriter.h"
#include "TripTestSupport.h"
#include "core/database/CTripDatabase.h"
#include "support/TestSupport.h"
#include "viewmodels/download/DownloadDialogModel.h"

namespace odrik::vm {
namespace {

using sim::FlashImage;
using sim::TripBuilder;

// The interface thread of these tests: what the workers post waits here until the test runs it.
class InterfaceQueue {
public:
    PostToInterface Poster() {
        // Workers may call the poster from any thread. The lock guards the deque, and the notify
        // wakes a waiting RunUntil. The lambda captures this, so the queue must outlive the model.
        return [this](std::function<void()> task) {
            std::lock_guard guard(lock_);
            tasks_.push_back(std::move(task));
            posted_.notify_all();
        };
    }

    // Runs posted tasks until `done` holds; false when that takes too long.
    bool RunUntil(const std::function<bool()>& done) {
        // One deadline covers the whole wait, so a stream of tasks that never makes `done` true
        // still stops after 30 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            std::unique_lock guard(lock_);
            // This is false only when the deadline passes with no task waiting. `done` is checked
            // again after each task.
            if (!posted_.wait_until(guard, deadline, [this] { return !tasks_.empty(); })) return false;
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            // The lock is released before the task runs, so a task that posts further tasks does
            // not block on it.
            guard.unlock();
            task();
        }
        return true;
    }

private:
    std::mutex lock_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

class CountingListener : public DownloadDialogListener {
public:
    void OnRowsChanged() override { ++rowChanges; }
    void OnIdentify() override { ++identifications; }
    int rowChanges = 0;
    int identifications = 0;
};

class DownloadDialogModelTest : public testing::Test {
protected:
    // Members are built in the order declared, so folder and reporter exist before the database
    // that uses them.
    void SetUp() override { ASSERT_TRUE(database.OpenTripDatabase(folder.File("trip.db"))); }

    DownloadServices Services() { return {database, test::TripTestCatalogue(), test::TripTestSettings(), reporter}; }

    std::string TripFile(int trips) {
        FlashImage flash;
        for (int i = 0; i < trips; ++i) {
            // The trips start an hour apart from 08:00 on 2012-05-29, each with 30 speed samples
            // of 50, so the third trip starts at 10:00.
            flash.AddTrip(TripBuilder().Start({2012, 5, 29, 8 + i, 0, 0}).Speeds(std::vector<int>(30, 50)).End());
        }
        std::string error;
        EXPECT_TRUE(flash.WriteTripFile(folder.File("trips.dat"), error)) << error;
        return folder.File("trips.dat");
    }

    // ImportFile returns at once, with actions disabled and cancel possible. Identification is
    // announced through OnIdentify, and the model stays in Identifying until FinishIdentification.
    // After that, actions are enabled again. Counting from identifiedBefore lets one fixture
    // import more than once.
    void Import(DownloadDialogModel& model, int trips) {
        const int identifiedBefore = listener.identifications;
        ASSERT_TRUE(model.ImportFile(TripFile(trips)));
        EXPECT_FALSE(model.ActionsEnabled());
        EXPECT_TRUE(model.CanCancel());
        ASSERT_TRUE(queue.RunUntil([&] { return listener.identifications > identifiedBefore; }));
        EXPECT_EQ(model.State(), SessionState::Identifying);
        EXPECT_FALSE(model.ActionsEnabled());
        model.FinishIdentification();
        ASSERT_TRUE(queue.RunUntil([&] { return model.ActionsEnabled(); }));
    }

    void Save(DownloadDialogModel& model) {
        // A save completes on the worker; the test knows it has finished when actions are enabled
        // again.
        ASSERT_TRUE(model.Save());
        EXPECT_FALSE(model.ActionsEnabled());
        ASSERT_TRUE(queue.RunUntil([&] { return model.ActionsEnabled(); }));
    }

    int TripsStored() {
        int count = -1;  // kept by a failed query: no count equals it
        static_cast<void>(database.Query(DbConnection::Trip, "SELECT count(*) AS n FROM TripLog", {},
                                         [&](const RowReader& row) { count = row.Int("n"); }));
        return count;
    }

    test::TempDir folder;
    test::RecordingReporter reporter;
    CTripDatabase database{reporter};
    InterfaceQueue queue;
    CountingListener listener;
};

TEST_F(DownloadDialogModelTest, ImportIdentifyDeleteAndSaveThroughTheInterfaceThread) {
    int saves = 0;
    // The last argument is called once for each completed save.
    DownloadDialogModel model(Services(), true, queue.Poster(), listener, [&] { ++saves; });
    EXPECT_EQ(model.StatusLine(), "Trip Num=0,Read Trip=0,Deal Trip=0");
    Import(model, 3);
    // After an import from a file, Trip Num stays 0, while Read Trip and Deal Trip count the three
    // trips read.
    EXPECT_EQ(model.StatusLine(), "Trip Num=0,Read Trip=3,Deal Trip=3");
    EXPECT_EQ(model.ProgressText(), "");
    EXPECT_EQ(model.Notice(), "");
    EXPECT_EQ(model.Table().columns.at(kVinColumn).heading, "VIN");
    EXPECT_EQ(model.Table().columns.at(kSequenceColumn).width, 0) << "hidden";
    ASSERT_EQ(model.RowCount(), 3u);
    // Row 2 is the third trip, which starts at 10:00. "New" means it is not stored yet.
    EXPECT_EQ(model.Cell(2, kStartTimeColumn), "2012-05-29 10:00:00");
    EXPECT_EQ(model.Cell(2, kTripTypeColumn), "New");

    model.SetChecked(1, true);
    // DeleteChecked is asynchronous: the rows shrink only when the posted task runs. The remaining
    // rows keep their trip numbers and lose their checks.
    ASSERT_TRUE(model.DeleteChecked());
    ASSERT_TRUE(queue.RunUntil([&] { return model.RowCount() == 2; }));
    EXPECT_EQ(model.Cell(1, kTripNumberColumn), "3") << "rows keep their trip numbers";
    EXPECT_FALSE(model.IsChecked(0));
    EXPECT_FALSE(model.IsChecked(1));

    // Naming every trip means Save has no unnamed trips to ask about.
    for (TripRecord& trip : model.Records()) trip.Vehicle = trip.Driver = "named";
    Save(model);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(TripsStored(), 2);
    // After the save, its row shows as already stored.
    EXPECT_EQ(model.Cell(0, kTripTypeColumn), "Exist");
    EXPECT_EQ(model.ProgressPosition(), 3);
    EXPECT_TRUE(model.Exit());
    EXPECT_TRUE(reporter.questions.empty()) << "named and saved: nothing to ask";
}

// After a save, what the stored trips tell (new trouble codes, maintenance made due) is the notice;
// it is asked with the trips that save stored, so saving them again tells nothing.
TEST_F(DownloadDialogModelTest, SaveNoticeTellsWhatTheStoredTripsTell) {
    DownloadDialogModel model(Services(), false, queue.Poster(), listener);
    std::vector<std::vector<int32_t>> asked;
    // The teller is asked once per save with the IDs of the trips that save stored. The lines it
    // returns are joined with newlines into the notice, for example "New trouble code\n2 trips".
    model.SetSavedTripsTeller([&](const std::vector<int32_t>& stored) {
        asked.push_back(stored);
        return stored.empty() ? std::vector<std::string>{}
                              : std::vector<std::string>{"New trouble code", std::to_string(stored.size()) + " trips"};
    });
    Import(model, 2);
    for (TripRecord& trip : model.Records()) trip.Vehicle = trip.Driver = "named";
    Save(model);
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].size(), 2u);
    EXPECT_EQ(asked[0][0], model.Records()[0].ID);
    EXPECT_EQ(asked[0][1], model.Records()[1].ID);
    EXPECT_EQ(model.Notice(), "New trouble code\n2 trips");
    // The second save stores nothing new, so the teller gets an empty list and the notice is
    // cleared.
    Save(model);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].empty());
    EXPECT_EQ(model.Notice(), "");
}

TEST_F(DownloadDialogModelTest, SaveAsksAboutUnnamedTripsAndExitOnlyAboutUnsavedNewOnes) {
    DownloadDialogModel model(Services(), true, queue.Poster(), listener);
    Import(model, 3);
    model.Records()[0].Vehicle = "Van";
    model.Records()[0].Driver = "Anna";
    model.Records()[1].Vehicle = "Van";
    // " " counts as no driver, so trips 1 and 2 are counted but trip 0 is not, which makes "2 of
    // the trips".
    model.Records()[1].Driver = " ";  // the blank choice
    reporter.confirmAnswer = false;
    // When the question is declined, Save returns false and nothing is stored.
    EXPECT_FALSE(model.Save());
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0], "2 of the trips to save have no vehicle or no driver. Save them all the same?");
    EXPECT_EQ(TripsStored(), 0);
    reporter.confirmAnswer = true;
    Save(model);
    EXPECT_EQ(TripsStored(), 3);

    // The same trips again: stored already, so neither Save nor Exit has anything to ask.
    Import(model, 3);
    reporter.questions.clear();
    EXPECT_TRUE(model.Exit());
    EXPECT_TRUE(reporter.questions.empty());
}

TEST_F(DownloadDialogModelTest, ExitAsksBeforeUnsavedTripsAreLost) {
    DownloadDialogModel model(Services(), false, queue.Poster(), listener);
    Import(model, 1);
    reporter.confirmAnswer = false;
    EXPECT_FALSE(model.Exit());
    ASSERT_EQ(reporter.questions.size(), 1u);
    EXPECT_EQ(reporter.questions[0], "Downloaded data has not been saved yet. Are you sure to exit without saving?");
    reporter.confirmAnswer = true;
    EXPECT_TRUE(model.Exit());
}

TEST_F(DownloadDialogModelTest, RunWithoutTripsIsReportedAndNeedsNoIdentification) {
    // 512 bytes of 'x' hold no trip. The import still starts, then reports "No trip found" and
    // skips identification.
    test::WriteFile(folder.File("empty.dat"), std::string(512, 'x'));
    DownloadDialogModel model(Services(), true, queue.Poster(), listener);
    ASSERT_TRUE(model.ImportFile(folder.File("empty.dat")));
    ASSERT_TRUE(queue.RunUntil([&] { return model.ActionsEnabled(); }));
    EXPECT_EQ(listener.identifications, 0);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, "Data error! No trip found!");

    // A missing file fails at once, so the actions stay enabled.
    EXPECT_FALSE(model.ImportFile(folder.File("missing.dat")));
    EXPECT_TRUE(model.ActionsEnabled());
    EXPECT_EQ(reporter.messages.back().text, "open trip file failed! file=" + folder.File("missing.dat"));
}

TEST(RawFilePathTest, DatIsAddedOnlyWhenMissing) {
    // ".dat" is appended unless the path already ends with it; a ".dat" earlier in the name does
    // not count.
    EXPECT_EQ(DownloadDialogModel::RawFilePathFor("/tmp/trips"), "/tmp/trips.dat");
    EXPECT_EQ(DownloadDialogModel::RawFilePathFor("/tmp/trips.dat"), "/tmp/trips.dat");
    EXPECT_EQ(DownloadDialogModel::RawFilePathFor("/tmp/trips.dat.bak"), "/tmp/trips.dat.bak.dat");
}

}  // namespace
}  // namespace odrik::vm
