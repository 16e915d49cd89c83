// A page of the window on a server whose connection is lost: the window's thread never waits for the
// connection to be made again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/database/TripStorage.h"
#include "core/session/ProgramContext.h"
#include "support/TestServer.h"
#include "support/TestSupport.h"
#include "viewmodels/pages/TripLogModel.h"

namespace odrik::vm {
namespace {

constexpr int32_t kDay = 20240612;

// The server drops the connection while the Trip Log shows its trips. The search that meets the loss
// and the one after it fail at once, say so and keep the rows, while the new connection is made on
// another thread (held back here until both searches have returned); then the page searches again.
TEST(PageOnServer, LostConnectionKeepsTheRowsAndTheWindowNeverWaitsForTheServer) {
    test::ServerSchema server;
    if (!server.available()) GTEST_SKIP() << "no test server (ODRIK_TEST_PG): the test command starts one";
    test::TempDir dir;
    test::RecordingReporter reporter;
    ProgramContext program(HomeFolder{dir.path()}, reporter, server.connection());
    CTripDatabase& db = program.database();
    db.SetResponsiveThread(std::this_thread::get_id());
    program.Start();
    reporter.messages.clear();
    for (const int32_t timeF : {3600, 7200}) {
        TripRecord trip;
        trip.DateF = trip.DateE = kDay;
        trip.TimeF = timeF;
        trip.TimeE = timeF + 600;
        trip.Vehicle = "Van";
        trip.Driver = "Anna";
        ASSERT_TRUE(StoreTrip(db, trip));
    }
    TripLogModel page(program, OneDay(kDay));
    ASSERT_EQ(page.table().rows.size(), 2u);
    const auto shown = page.table().rows;

    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> openedByTheWindow{false};
    const std::thread::id window = std::this_thread::get_id();
    db.SetServerOpener([&, released](const std::string& connection, std::string& error) {
        if (std::this_thread::get_id() == window) openedByTheWindow = true;
        released.wait_for(std::chrono::seconds(60));
        return OpenPostgresEngine(connection, error);
    });
    int backend = 0;
    ASSERT_TRUE(db.Query(DbConnection::Trip, "SELECT pg_backend_pid() AS n", {},
                         [&](const RowReader& row) { backend = row.Int("n"); }));
    ASSERT_TRUE(server.Execute("SELECT pg_terminate_backend(" + std::to_string(backend) + ")"));

    for (int search = 0; search < 2; ++search) {
        SCOPED_TRACE(search);
        EXPECT_FALSE(page.Search());
        EXPECT_EQ(page.table().rows, shown);
        EXPECT_TRUE(db.TripConnectionLost());
    }
    ASSERT_FALSE(reporter.messages.empty());
    EXPECT_EQ(reporter.messages.back().text.rfind(Msg(text::kConnectionBeingRemade), 0), 0u)
        << reporter.messages.back().text;
    EXPECT_FALSE(openedByTheWindow);

    release.set_value();
    for (int wait = 0; wait < 600 && db.TripConnectionLost(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    reporter.messages.clear();
    EXPECT_TRUE(page.Search());
    EXPECT_EQ(page.table().rows, shown);
    EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
}

}  // namespace
}  // namespace odrik::vm
