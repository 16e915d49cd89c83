#pragma once
#include <QObject>
#include <functional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace odrik {
class Reporter;
}

namespace odrik::gui {

// Runs one piece of device work at a time off the interface thread, so that the window never waits
// for the logger. The work reports into a collector on its own thread; when it has ended, its messages
// and its result reach the interface thread as a queued call. Questions belong before the work
// starts; one the work asks anyway is put to the user on the interface thread as a queued call,
// the work waiting for the answer or its stop (a stopped wait is a Cancel), so it is never
// answered for the user and the window never waits. The messages are shown before the result is
// handed over. Closing the owner asks the work to stop and waits for it.
class DeviceJob final : public QObject {
    Q_OBJECT
public:
    // `reporter` shows the work's messages on the interface thread.
    DeviceJob(Reporter& reporter, QObject* parent);
    ~DeviceJob() override;

    bool busy() const { return busy_; }

    // Starts `work(reporter, stop)` unless a work is running (then false); `done` gets its result.
    template <typename Work, typename Done>
    bool Start(Work work, Done done) {
        using Result = std::invoke_result_t<Work, Reporter&, std::stop_token>;
        return StartErased(
            [work = std::move(work), done = std::move(done)](Reporter& reporter, std::stop_token stop) mutable {
                Result result = work(reporter, stop);
                return std::function<void()>(
                    [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
            });
    }

    // Asks the running work to stop (Cancel of a long wait).
    void RequestStop() { thread_.request_stop(); }
    // Asks the work to stop and waits for its end; what it would still hand over is dropped. For an
    // owner whose own state the work uses, before that state goes.
    void StopAndWait();
    // Runs `task` on the interface thread, soon (progress from the work).
    void Post(std::function<void()> task);

signals:
    void busyChanged(bool busy);

private:
    bool StartErased(std::function<std::function<void()>(Reporter&, std::stop_token)> work);

    Reporter& reporter_;
    bool busy_ = false;
    std::jthread thread_;
};

}  // namespace odrik::gui
