#pragma once
#include <string>

#include "gui/setup/DeviceDialog.h"

class QProgressBar;

namespace odrik {
class HidDevice;
}

namespace odrik::gui {

// The firmware over USB HID: the image goes on the dialog's worker while the dialog shows the blocks
// sent of the image's blocks. Cancel (or closing the dialog) stops before the next block; the dialog
// closes once the flash has ended and said how it went.
class HidFlashDlg final : public DeviceDialog {
    Q_OBJECT
public:
    HidFlashDlg(DeviceLink& link, Reporter& reporter, HidDevice& hid, std::string imagePath, QWidget* parent = nullptr);
    ~HidFlashDlg() override;

    QProgressBar* progressBar() const { return progress_; }
    QLabel* progressLine() const { return blocks_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void reject() override;

private:
    void ShowBlocks(size_t sent, size_t blocks);

    QLabel* blocks_;
    QProgressBar* progress_;
    QPushButton* cancel_;
};

}  // namespace odrik::gui
