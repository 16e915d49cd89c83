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

// Where one work's calls go: to its job, while the job still wants them. The job lets go of it when
// it abandons the work; the lock only keeps a post from racing that, and never calls out.
struct DeviceJob::Channel {
    std::mutex mutex;
    DeviceJob* job = nullptr;

    void Post(const std::shared_ptr<Channel>& self, std::function<void()> task) {
        std::lock_guard guard(mutex);
        if (job == nullptr) return;
        // Calls the work posted before it was abandoned are still queued: they find it no longer current.
        QMetaObject::invokeMethod(
            job,
            [job = job, self, task = std::move(task)] {
                if (job->channel_ == self) task();
            },
            Qt::QueuedConnection);
    }
    void Drop() {
        std::lock_guard guard(mutex);
        job = nullptr;
    }
};

namespace {

// The channel of the work running on this thread.
thread_local std::shared_ptr<DeviceJob::Channel> workChannel;

// Works left behind, with their threads; only the interface thread touches the list.
std::vector<std::jthread>& Abandoned() {
    static std::vector<std::jthread> threads;
    return threads;
}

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
    CollectingReporter(Reporter& user, std::stop_token stop) : user_(user), stop_(std::move(stop)) {}

    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    bool Confirm(std::string_view text) override {
        auto question = std::make_shared<Question>();
        DeviceJob::Post([question, text = std::string(text), &user = user_] {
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
    Reporter& user_;
    std::stop_token stop_;
};

}  // namespace

DeviceJob::DeviceJob(Reporter& reporter, QObject* parent) : QObject(parent), reporter_(reporter) {}

DeviceJob::~DeviceJob() { LetGo(); }

void DeviceJob::LetGo() {
    if (channel_) channel_->Drop();
    channel_.reset();
    if (thread_.joinable()) {
        thread_.request_stop();
        Abandoned().push_back(std::move(thread_));
    }
}

void DeviceJob::Abandon() {
    LetGo();
    if (busy_) {
        busy_ = false;
        emit busyChanged(false);
    }
}

void DeviceJob::WaitForAbandoned() {
    std::vector<std::jthread> threads = std::move(Abandoned());
    Abandoned().clear();
    for (std::jthread& thread : threads) thread.join();
}

void DeviceJob::Post(std::function<void()> task) {
    if (workChannel) workChannel->Post(workChannel, std::move(task));
}

void DeviceJob::StartErased(std::function<std::function<void()>(Reporter&, std::stop_token)> work) {
    if (busy_) {
        Abandon();
    } else if (thread_.joinable()) {
        thread_.join();  // the last work has handed over its result: its thread is ending, if not gone
    }
    busy_ = true;
    emit busyChanged(true);
    auto channel = std::make_shared<Channel>();
    channel->job = this;
    channel_ = channel;
    thread_ = std::jthread([channel, &user = reporter_, work = std::move(work)](std::stop_token stop) {
        workChannel = channel;
        CollectingReporter collected(user, stop);
        std::function<void()> finish = work(collected, stop);
        Post([channel, finish = std::move(finish), messages = std::move(collected.messages)] {
            DeviceJob& job = *channel->job;
            job.busy_ = false;
            emit job.busyChanged(false);
            // The messages first: what the work ends with may open a dialog of its own.
            for (const auto& message : messages) job.reporter_.ShowMessage(message.text, message.caption);
            finish();
        });
        workChannel.reset();
    });
}

}  // namespace odrik::gui
