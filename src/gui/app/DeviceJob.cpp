#include "gui/app/DeviceJob.h"

#include <QMetaObject>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/Reporter.h"

namespace odrik::gui {
namespace {

// One question of the work and its answer, shared with the queued call that asks it: either side
// may be gone first.
struct Question {
    std::mutex mutex;
    std::condition_variable_any answered;
    std::optional<bool> answer;
};

// What the work said, kept until the interface thread shows it; its questions go to the user.
class CollectingReporter final : public Reporter {
public:
    struct Message {
        std::string text;
        std::string caption;
    };
    CollectingReporter(DeviceJob& job, Reporter& user, std::stop_token stop)
        : job_(job), user_(user), stop_(std::move(stop)) {}

    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    bool Confirm(std::string_view text) override {
        auto question = std::make_shared<Question>();
        job_.Post([question, text = std::string(text), &user = user_] {
            const bool yes = user.Confirm(text);
            std::lock_guard guard(question->mutex);
            question->answer = yes;
            question->answered.notify_all();
        });
        std::unique_lock lock(question->mutex);
        if (!question->answered.wait(lock, stop_, [&question] { return question->answer.has_value(); })) return false;
        return *question->answer;
    }
    std::vector<Message> messages;

private:
    DeviceJob& job_;
    Reporter& user_;
    std::stop_token stop_;
};

}  // namespace

DeviceJob::DeviceJob(Reporter& reporter, QObject* parent) : QObject(parent), reporter_(reporter) {}

DeviceJob::~DeviceJob() { StopAndWait(); }

void DeviceJob::StopAndWait() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
}

void DeviceJob::Post(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

bool DeviceJob::StartErased(std::function<std::function<void()>(Reporter&, std::stop_token)> work) {
    if (busy_) return false;
    if (thread_.joinable()) thread_.join();  // the last work has ended; its thread only remains
    busy_ = true;
    emit busyChanged(true);
    thread_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
        CollectingReporter collected(*this, reporter_, stop);
        std::function<void()> finish = work(collected, stop);
        Post([this, finish = std::move(finish), messages = std::move(collected.messages)] {
            busy_ = false;
            emit busyChanged(false);
            // The messages first: what the work ends with may open a dialog of its own.
            for (const auto& message : messages) reporter_.ShowMessage(message.text, message.caption);
            finish();
        });
    });
    return true;
}

}  // namespace odrik::gui
