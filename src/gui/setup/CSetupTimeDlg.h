#pragma once
#include "gui/setup/DeviceDialog.h"

class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace odrik {
class CTripDatabase;
}

namespace odrik::gui {

// Set Device Clock: the logger's clock, read on opening (and by Read), and the computer's running
// date and time; OK sets the logger's clock to the computer's time of the press, records the change
// in the Activity Log, and the dialog stays open.
class CSetupTimeDlg final : public DeviceDialog {
    Q_OBJECT
public:
    CSetupTimeDlg(DeviceLink& link, Reporter& reporter, CTripDatabase& db, QWidget* parent = nullptr);

    QLineEdit* deviceClock() const { return deviceClock_; }
    QDateEdit* dateEdit() const { return date_; }
    QTimeEdit* timeEdit() const { return time_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* readButton() const { return read_; }

private:
    void ShowComputerClock();
    void ReadClock();
    void SetClock();

    CTripDatabase& db_;
    QLineEdit* deviceClock_;
    QDateEdit* date_;
    QTimeEdit* time_;
    QPushButton* ok_;
    QPushButton* read_;
};

}  // namespace odrik::gui
