#pragma once
#include <QObject>
#include <QPointer>

#include "core/app/Reporter.h"

class QWidget;

namespace odrik::gui {

// Shows the core's messages as modal message boxes on the interface thread. A worker's message
// reaches the window as a queued call and the worker goes on at once: it never waits for the window,
// which may itself be waiting for the worker (joining it, or blocked on a lock the worker holds).
//
// Questions belong on the interface thread, asked before the work starts. A question from any other
// thread is a fault of the caller: it gets the safe answer, Cancel, and the text is shown so that
// the fault does not pass unseen.
class GuiReporter final : public QObject, public Reporter {
    Q_OBJECT
public:
    explicit GuiReporter(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void ShowMessage(std::string_view text, std::string_view caption = {}) override;
    bool Confirm(std::string_view text) override;

private:
    void Show(const QString& title, const QString& message);

    QPointer<QWidget> owner_;
};

}  // namespace odrik::gui
