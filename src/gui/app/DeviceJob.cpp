#include "gui/app/DeviceJob.h"

#include <QMetaObject>
#include <string>
#include <vector>

#include "core/app/Reporter.h"

namespace odrik::gui {
namespace {

// What the work said, kept until the interface thread shows it.
class CollectingReporter final : public Reporter {
public:
    struct Message {
        std::string text;
        std::string caption;
    };
    void ShowMessage(std::string_view text, std::string_view caption) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    bool Confirm(std::string_view) override { return true; }
    std::vector<Message> messages;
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
        CollectingReporter collected;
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
