// A question the work of a DeviceJob asks goes to the user on the window's thread; the work waits
// for the answer, or for its stop, and is never answered for the user.
#include <QApplication>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <future>
#include <optional>

#include "gui/app/DeviceJob.h"
#include "support/TestSupport.h"

using namespace odrik;

namespace {

// Records on which thread each question came.
class ThreadNotingReporter final : public Reporter {
public:
    void ShowMessage(std::string_view text, std::string_view) override { messages.emplace_back(text); }
    bool Confirm(std::string_view text) override {
        onWindowThread = QThread::currentThread() == qApp->thread();
        questions.emplace_back(text);
        return answer;
    }
    bool answer = false;
    std::optional<bool> onWindowThread;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
};

}  // namespace

class DeviceJobTest : public QObject {
    Q_OBJECT
private slots:
    void aQuestionOfTheWorkIsTheUsersToAnswer() {
        for (const bool answer : {false, true}) {
            ThreadNotingReporter user;
            user.answer = answer;
            gui::DeviceJob job(user, nullptr);
            std::optional<bool> workGot;
            job.Start(
                [](Reporter& said, std::stop_token) {
                    const bool yes = said.Confirm("Erase everything?");
                    said.ShowMessage(yes ? "erased" : "kept");
                    return yes;
                },
                [&workGot](bool yes) { workGot = yes; });
            QTRY_VERIFY(workGot.has_value());
            QCOMPARE(*workGot, answer);
            QCOMPARE(user.questions, std::vector<std::string>{"Erase everything?"});
            QCOMPARE(user.onWindowThread, std::optional<bool>(true));
            QCOMPARE(user.messages, std::vector<std::string>{answer ? "erased" : "kept"});
        }
    }

    // Closing the owner while a question waits: the work sees Cancel and ends; nothing waits forever.
    void aStoppedWorkTakesItsUnansweredQuestionAsCancel() {
        ThreadNotingReporter user;
        user.answer = true;
        std::atomic<int> outcome{-1};
        {
            gui::DeviceJob job(user, nullptr);
            job.Start(
                [&outcome](Reporter& said, std::stop_token) {
                    outcome = said.Confirm("Erase everything?") ? 1 : 0;
                    return 0;
                },
                [](int) {});
        }  // before the window ran the queued question
        gui::DeviceJob::WaitForAbandoned();
        QCOMPARE(outcome.load(), 0);
        QCoreApplication::processEvents();
        QVERIFY(user.questions.empty());
    }

    // A job that goes while its work is held back does not wait for it: the work gets its stop
    // request and ends on its own later; its progress and its result are dropped.
    void aClosedJobLeavesItsWorkToEndOnItsOwn() {
        ThreadNotingReporter user;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> sawStop = false;
        bool progressShown = false, resultShown = false;
        {
            gui::DeviceJob job(user, nullptr);
            job.Start(
                [&, released](Reporter& said, std::stop_token stop) {
                    released.wait();
                    sawStop = stop.stop_requested();
                    gui::DeviceJob::Post([&progressShown] { progressShown = true; });
                    said.ShowMessage("late");
                    return 1;
                },
                [&resultShown](int) { resultShown = true; });
            QVERIFY(job.busy());
        }  // returns with the work still held back
        release.set_value();
        gui::DeviceJob::WaitForAbandoned();
        QVERIFY(sawStop);
        QCoreApplication::processEvents();
        QVERIFY(!progressShown);
        QVERIFY(!resultShown);
        QVERIFY(user.messages.empty());
    }

    // A newer work supersedes one still running: the older is asked to stop and only the newer's
    // messages and result arrive, whichever ends first.
    void aNewerWorkSupersedesTheOlder() {
        ThreadNotingReporter user;
        gui::DeviceJob job(user, nullptr);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> olderSawStop = false;
        std::vector<int> results;
        std::vector<bool> busyShown;
        connect(&job, &gui::DeviceJob::busyChanged, this, [&busyShown](bool busy) { busyShown.push_back(busy); });
        job.Start(
            [&olderSawStop, released](Reporter& said, std::stop_token stop) {
                released.wait();
                olderSawStop = stop.stop_requested();
                said.ShowMessage("older");
                return 1;
            },
            [&results](int result) { results.push_back(result); });
        job.Start(
            [](Reporter& said, std::stop_token) {
                said.ShowMessage("newer");
                return 2;
            },
            [&results](int result) { results.push_back(result); });
        QTRY_COMPARE(results, std::vector<int>{2});
        QVERIFY(!job.busy());
        release.set_value();
        gui::DeviceJob::WaitForAbandoned();
        QVERIFY(olderSawStop);
        QCoreApplication::processEvents();
        QCOMPARE(results, std::vector<int>{2});
        QCOMPARE(user.messages, std::vector<std::string>{"newer"});
        QCOMPARE(busyShown, (std::vector<bool>{true, false, true, false}));
    }
};

QTEST_MAIN(DeviceJobTest)
#include "DeviceJobTest.moc"
