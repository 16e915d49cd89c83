#pragma once
#include <QObject>
#include <functional>
#include <memory>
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
// handed over.
//
// The window never waits for a work either. A job that goes (its dialog closed) while its work runs
// hands the work its stop request and leaves it to end on its own; whatever it would still hand
// over is dropped. A newer work of the same job supersedes the older one in the same way. So the
// work must not use its dialog: only what outlives it (the link, the database), and the dialog's
// state only in the calls it posts. Works left behind are waited for by WaitForAbandoned, at the end
// of the window that owns what they use.
class DeviceJob final : public QObject {
    Q_OBJECT
public:
    // `reporter` shows the work's messages on the interface thread.
    DeviceJob(Reporter& reporter, QObject* parent);
    ~DeviceJob() override;

    bool busy() const { return busy_; }
    // Where one work's calls go (the queued calls it posts, its result).
    struct Channel;

    // Starts `work(reporter, stop)`; `done` gets its result. A work still running is superseded: it
    // is asked to stop and its result dropped.
    template <typename Work, typename Done>
    void Start(Work work, Done done) {
        using Result = std::invoke_result_t<Work, Reporter&, std::stop_token>;
        StartErased([work = std::move(work), done = std::move(done)](Reporter& reporter, std::stop_token stop) mutable {
            Result result = work(reporter, stop);
            return std::function<void()>(
                [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
        });
    }

    // Asks the running work to stop (Cancel of a long wait); it still hands over its result.
    void RequestStop() { thread_.request_stop(); }
    // Asks the running work to stop and drops what it would still hand over; the job is free at once.
    void Abandon();
    // From a work: runs `task` on the interface thread, soon (progress), unless the work was
    // abandoned meanwhile.
    static void Post(std::function<void()> task);
    // Waits for the works left behind to end. For the owner of what they use, before it goes.
    static void WaitForAbandoned();

signals:
    void busyChanged(bool busy);

private:
    // Abandons the running work, its thread left to end on its own.
    void LetGo();
    void StartErased(std::function<std::function<void()>(Reporter&, std::stop_token)> work);

    Reporter& reporter_;
    bool busy_ = false;
    std::shared_ptr<Channel> channel_;  // the running work's
    std::jthread thread_;
};

}  // namespace odrik::gui
