#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "core/database/CTripDatabase.h"
#include "gui/app/GuiReporter.h"
#include "support/TestSupport.h"

using namespace odrik;
using namespace std::chrono_literals;

namespace {

// Ends the program when a test hangs: a deadlock is the failure these tests look for.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit](std::stop_token stop) {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, stop, limit, [] { return false; })) {
                  if (stop.stop_requested()) return;
                  std::fprintf(stderr, "deadlock: the test did not finish within %lld s\n",
                               static_cast<long long>(limit.count()));
                  std::abort();
              }
          }) {}

private:
    std::mutex mutex_;
    std::condition_variable_any done_;
    std::jthread thread_;
};

}  // namespace

class GuiReporterTest : public QObject {
    Q_OBJECT
private slots:
    void workerReportsWhileTheWindowQueriesAndJoinsIt() {
        const Watchdog watchdog(60s);
        test::TempDir dir;
        gui::GuiReporter reporter;
        CTripDatabase db(reporter);
        QVERIFY(db.OpenTripDatabase(dir.File("trip.db")));

        std::promise<void> workerInside;
        std::promise<void> windowQuerying;
        bool workerAnswer = true;
        std::jthread worker([&] {
            // The statement fails on purpose (an engine error, under the lock), and the transaction
            // with it: what counts is where and when the error is reported.
            static_cast<void>(db.InTransaction([&] {
                static_cast<void>(db.ExecuteStatement("INSERT INTO NoSuchTable VALUES (1)"));
                workerInside.set_value();
                windowQuerying.get_future().wait();
                std::this_thread::sleep_for(50ms);  // the window is waiting on the lock by now
                return true;
            }));
            // A question cannot be asked from a worker: the safe answer, at once.
            workerAnswer = reporter.Confirm("Go on?");
        });
        workerInside.get_future().wait();
        windowQuerying.set_value();
        int rows = 0;
        QVERIFY(db.Query(DbConnection::Trip, "SELECT 1 AS n", {}, [&](const RowReader&) { ++rows; }));
        QCOMPARE(rows, 1);
        worker.join();
        QVERIFY(!workerAnswer);

        // Both reached the window as queued calls and are shown there.
        QStringList shown;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->accept();
            }
        });
        closer.start(10);
        QTRY_COMPARE(shown.size(), 2);
        // The database names the file an error came from after the engine's text.
        QVERIFY(!shown.filter(QStringLiteral("no such table: NoSuchTable")).isEmpty());
        QVERIFY(shown.contains(QStringLiteral("Go on?")));
    }

    // Every question comes before something that cannot be undone: Enter answers no.
    void enterOnAQuestionAnswersNo() {
        gui::GuiReporter reporter;
        QTimer enter;
        connect(&enter, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        enter.start(10);
        QVERIFY(!reporter.Confirm("Delete this trip?"));
    }
};

QTEST_MAIN(GuiReporterTest)
#include "GuiReporterTest.moc"
