#pragma once
#include <QObject>

#include "core/app/Reporter.h"

class QWidget;

namespace odrik::gui {

// Shows the core's messages as modal message boxes on the interface thread, also when a worker
// thread reports (the worker waits for the box to close, as it would on the interface thread).
class GuiReporter final : public QObject, public Reporter {
    Q_OBJECT
public:
    explicit GuiReporter(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }
    void ShowMessage(std::string_view text, std::string_view caption = {}) override;
    bool Confirm(std::string_view text) override;

private:
    QWidget* owner_;
};

}  // namespace odrik::gui
