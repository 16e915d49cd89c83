/*
 * Holds what the logger dialogs share. The DeviceJob's busyChanged signal drives the busy line,
 * the cursor and the enabled state of every registered button, and reject() decides whether the
 * dialog may close in the middle of an exchange. Subclasses must register their buttons through
 * AddButton or WaitsWhileBusy, or ShowBusy will not disable them.
 */
#include "gui/setup/DeviceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/app/TextIds.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {

DeviceDialog::DeviceDialog(DeviceLink& link, Reporter& reporter, const QString& title, QWidget* parent)
    : QDialog(parent),
      link_(link),
      reporter_(reporter),
      job_(new DeviceJob(reporter, this)),
      busyLine_(new QLabel(this)) {
    setWindowTitle(title);
    setAccessibleName(title);
    busyLine_->setObjectName(QStringLiteral("busyLine"));
    busyLine_->setText(MessageText(text::kTalkingToLogger));
    // Hidden until the job first reports that it is busy.
    busyLine_->setVisible(false);
    connect(job_, &DeviceJob::busyChanged, this, &DeviceDialog::ShowBusy);
}

QPushButton* DeviceDialog::AddButton(const QString& caption, QBoxLayout* row) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(caption);
    // With autoDefault off, a button that has focus does not become the one that Enter presses.
    button->setAutoDefault(false);
    row->addWidget(button);
    buttons_.append(button);
    return button;
}

void DeviceDialog::ShowBusy(bool busy) {
    busyLine_->setVisible(busy);
    for (QPushButton* button : buttons_) {
        // A cancellable wait keeps its Cancel.
        if (!(cancellable_ && button->property("cancels").toBool())) button->setEnabled(!busy);
    }
    if (busy) {
        setCursor(Qt::BusyCursor);
    } else {
        unsetCursor();
    }
}

void DeviceDialog::reject() {
    // Busy and not cancellable: the close is ignored. Busy and cancellable: a stop is requested
    // and the dialog closes without waiting for the job.
    if (busy() && !cancellable_) return;
    if (busy()) job_->RequestStop();
    QDialog::reject();
}

QBoxLayout* ButtonRow() {
    auto* row = new QHBoxLayout;
    // The leading stretch pushes every button added later to the right.
    row->addStretch(1);
    return row;
}

}  // namespace odrik::gui
