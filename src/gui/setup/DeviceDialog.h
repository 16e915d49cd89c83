#pragma once
#include <QDialog>
#include <QList>

#include "gui/app/DeviceJob.h"

class QLabel;
class QPushButton;
class QBoxLayout;

namespace odrik {
class DeviceLink;
class Reporter;
}  // namespace odrik

namespace odrik::gui {

// A dialog that talks to the logger: its exchanges run on a DeviceJob while a busy line shows and
// its buttons wait; it cannot be closed in the middle of an exchange, unless the work can be
// cancelled (`SetCancellable`).
class DeviceDialog : public QDialog {
    Q_OBJECT
public:
    DeviceDialog(DeviceLink& link, Reporter& reporter, const QString& title, QWidget* parent);

    DeviceJob& job() { return *job_; }
    bool busy() const { return job_->busy(); }
    QLabel* busyLine() const { return busyLine_; }

protected:
    // A push button with the caption, named by it, added to the buttons that wait while busy.
    QPushButton* AddButton(const QString& caption, QBoxLayout* row);
    // A button that waits while the dialog is busy.
    void WaitsWhileBusy(QPushButton* button) { buttons_.append(button); }
    void SetCancellable(bool cancellable) { cancellable_ = cancellable; }
    void reject() override;

    DeviceLink& link_;
    Reporter& reporter_;

private:
    void ShowBusy(bool busy);

    DeviceJob* job_;
    QLabel* busyLine_;
    QList<QPushButton*> buttons_;
    bool cancellable_ = false;
};

// The row of buttons at a dialog's foot, right-aligned.
QBoxLayout* ButtonRow();

}  // namespace odrik::gui
