#include "gui/setup/HidFlashDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {

HidFlashDlg::HidFlashDlg(DeviceLink& link, Reporter& reporter, HidDevice& hid, std::string imagePath, QWidget* parent)
    : DeviceDialog(link, reporter, ToQt(vm::HidFlashTitle()), parent) {
    setObjectName(QStringLiteral("hidFlashDialog"));
    // Cancel stays usable while the flash runs: it stops before the next block.
    SetCancellable(true);
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    blocks_ = new QLabel(this);
    blocks_->setObjectName(QStringLiteral("hidFlashBlocks"));
    layout->addWidget(blocks_);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("hidFlashProgress"));
    progress_->setTextVisible(false);
    layout->addWidget(progress_);
    blocks_->setBuddy(progress_);
    ShowBlocks(0, 0);
    layout->addWidget(busyLine());
    QBoxLayout* buttons = ButtonRow();
    cancel_ = AddButton(MessageText(kCancelMessage), buttons);
    cancel_->setProperty("cancels", true);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &HidFlashDlg::reject);

    auto progress = [this](size_t sent, size_t blocks) {
        DeviceJob::Post([this, sent, blocks] { ShowBlocks(sent, blocks); });
    };
    job().Start(
        [&hid, image = std::move(imagePath), progress](Reporter& said, std::stop_token stop) {
            return vm::FlashImageOverHid(hid, said, image, progress, stop);
        },
        [this](HidFlashOutcome) { accept(); });
}

// The flash posts into this dialog: what it would still post is dropped.
HidFlashDlg::~HidFlashDlg() { job().Abandon(); }

void HidFlashDlg::reject() {
    if (!busy()) {
        DeviceDialog::reject();
        return;
    }
    // The flash says where it stopped, then the dialog closes.
    job().RequestStop();
    cancel_->setEnabled(false);
}

void HidFlashDlg::ShowBlocks(size_t sent, size_t blocks) {
    const QString text = ToQt(vm::HidFlashProgressText(sent, blocks));
    blocks_->setText(text);
    // The line shows a value: a screen reader reads the value, not a caption.
    blocks_->setAccessibleName(text);
    progress_->setAccessibleName(text);
    const auto clamp = [](size_t value) { return static_cast<int>(std::min<size_t>(value, INT_MAX)); };
    progress_->setRange(0, std::max(1, clamp(blocks)));
    progress_->setValue(clamp(sent));
}

}  // namespace odrik::gui
