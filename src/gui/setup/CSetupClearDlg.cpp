/*
 * Clear Memory asks its question with Cancel as the default. Clear hides the question, shows a
 * progress bar and starts ClearLoggerMemory on the dialog's device job. Each step the worker
 * reports is posted back to the bar. The finished job's outcome is stored and the dialog accepted,
 * so `outcome()` reads it after exec; a dialog closed any other way keeps kCancelled.
 */
#include "gui/setup/CSetupClearDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kClearMessage = 248;

}  // namespace

CSetupClearDlg::CSetupClearDlg(DeviceLink& link, Reporter& reporter, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kClearMemory), parent) {
    SetCancellable(true);
    auto* layout = new QVBoxLayout(this);
    question_ = new QLabel(MessageText(text::kClearMemoryQuestion), this);
    question_->setWordWrap(true);
    question_->setMinimumWidth(380);
    layout->addWidget(question_);
    progress_ = new QProgressBar(this);
    // One unit on the bar for each step the clearing reports.
    progress_->setRange(0, kClearMemorySteps);
    progress_->setAccessibleName(MessageText(text::kClearing));
    progress_->setVisible(false);
    layout->addWidget(progress_);
    QBoxLayout* buttons = ButtonRow();
    clear_ = AddButton(MessageText(kClearMessage), buttons);
    cancel_ = AddButton(MessageText(kCancelMessage), buttons);
    cancel_->setProperty("cancels", true);
    cancel_->setDefault(true);  // the safe answer
    layout->addLayout(buttons);
    connect(clear_, &QPushButton::clicked, this, &CSetupClearDlg::Clear);
    connect(cancel_, &QPushButton::clicked, this, &CSetupClearDlg::reject);
}

void CSetupClearDlg::Clear() {
    question_->setVisible(false);
    progress_->setValue(0);
    progress_->setVisible(true);
    // The bar's pointer is copied so that the worker's callbacks capture the bar and not the
    // dialog. Each step reaches the bar through DeviceJob::Post rather than from the worker
    // itself.
    QProgressBar* progress = progress_;
    job().Start(
        [&link = link_, progress](Reporter& said, std::stop_token stop) {
            return vm::ClearLoggerMemory(
                link, said, [progress](int step) { DeviceJob::Post([progress, step] { progress->setValue(step); }); },
                stop);
        },
        [this](ClearMemoryOutcome outcome) {
            outcome_ = outcome;
            accept();
        });
}

}  // namespace odrik::gui
