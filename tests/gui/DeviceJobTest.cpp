// A question the work of a DeviceJob asks goes to the user on the window's thread; the work waits
// for the answer, or for its stop, and is never answered for the user.
#include <QApplication>
#include <QThread>
#include <QtTest>
#include <atomic>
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
            QVERIFY(job.Start(
                [](Reporter& said, std::stop_token) {
                    const bool yes = said.Confirm("Erase everything?");
                    said.ShowMessage(yes ? "erased" : "kept");
                    return yes;
                },
                [&workGot](bool yes) { workGot = yes; }));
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
        gui::DeviceJob job(user, nullptr);
        std::atomic<int> outcome{-1};
        QVERIFY(job.Start(
            [&outcome](Reporter& said, std::stop_token) {
                outcome = said.Confirm("Erase everything?") ? 1 : 0;
                return 0;
            },
            [](int) {}));
        job.StopAndWait();  // before the window ran the queued question
        QCOMPARE(outcome.load(), 0);
    }
};

QTEST_MAIN(DeviceJobTest)
#include "DeviceJobTest.moc"
