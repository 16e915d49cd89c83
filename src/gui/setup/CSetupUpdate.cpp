/*
 * Runs the firmware update dialog. On opening, a job reads the boot versions into
 * UpdateDialogModel and shows them. Update asks for an image file; when one is chosen, it starts a
 * job that flashes the image and records the update in the trip database. The worker reports log
 * lines and progress through a FirmwareUpdateSink whose callbacks post to the window, where the
 * model is updated first and the widgets are then copied from it. While a job is busy, closing
 * asks for confirmation and Enter is swallowed.
 */
#include "gui/setup/CSetupUpdate.h"

#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/session/DeviceEvents.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/ValueLabel.h"

namespace odrik::gui {
namespace {

constexpr int kUpdateMessage = 252;
constexpr int kStopUpdateQuestion = 2030;

QLabel* VersionField(QFormLayout* rows, const QString& caption, QWidget* parent) {
    // Each version row shows the model's unknown text until the boot versions arrive.
    return AddValueRow(rows, caption, QString::fromLatin1(vm::UpdateDialogModel::kUnknown), parent);
}

}  // namespace

CSetupUpdate::CSetupUpdate(DeviceLink& link, Reporter& reporter, CTripDatabase& database, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kUpdate), parent), database_(database) {
    setObjectName(QStringLiteral("updateDialog"));
    // OK stops an update at its next step.
    SetCancellable(true);
    setMinimumWidth(460);
    // StartUpdate calls chooseImage only when it is set, so the picker can be replaced or cleared.
    // An empty path ends the update before any job starts.
    chooseImage = [this] {
        return QFileDialog::getOpenFileName(this, MessageText(text::kOpenUpdateFileTitle), QString(),
                                            MessageText(text::kUpdateFileFilter));
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(12);
    auto* rows = new QFormLayout;
    rows->setHorizontalSpacing(18);
    hardware_ = VersionField(rows, MessageText(text::kHardwareVersionLabel), this);
    software_ = VersionField(rows, MessageText(text::kSoftwareVersionLabel), this);
    layout->addLayout(rows);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("updateProgress"));
    progress_->setAccessibleName(MessageText(text::kUpdateProgress));
    // A 0 to 1 range at 0 shows an empty bar; a 0 to 0 range would make Qt show a busy indicator
    // instead.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    layout->addWidget(progress_);
    details_ = new QToolButton(this);
    details_->setObjectName(QStringLiteral("Details"));
    details_->setText(MessageText(text::kDetails));
    details_->setAccessibleName(MessageText(text::kDetails));
    details_->setCheckable(true);
    details_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details_->setArrowType(Qt::RightArrow);
    details_->setAutoRaise(true);
    layout->addWidget(details_, 0, Qt::AlignLeft);
    log_ = new QListWidget(this);
    log_->setObjectName(QStringLiteral("updateLog"));
    log_->setAccessibleName(MessageText(text::kUpdateLog));
    log_->setMinimumHeight(160);
    // The log starts hidden and appears only when Details is toggled on.
    log_->setVisible(false);
    layout->addWidget(log_, 1);
    layout->addWidget(busyLine());
    busyLine()->setText(MessageText(text::kUpdatingLogger));
    QBoxLayout* buttons = ButtonRow();
    QPushButton* update = AddButton(MessageText(kUpdateMessage), buttons);
    QPushButton* ok = AddButton(MessageText(kOkMessage), buttons);
    ok->setProperty("cancels", true);
    ok->setDefault(true);
    layout->addLayout(buttons);
    connect(details_, &QToolButton::toggled, this, &CSetupUpdate::ShowDetails);
    connect(update, &QPushButton::clicked, this, &CSetupUpdate::StartUpdate);
    connect(ok, &QPushButton::clicked, this, &CSetupUpdate::reject);
    setTabOrder(details_, log_);
    setTabOrder(log_, update);
    setTabOrder(update, ok);
    // GetBootVersions gets the stop token. The versions may be empty, and the model decides what
    // to show then.
    job().Start([&link](Reporter&, std::stop_token stop) { return GetBootVersions(link, stop); },
                [this](std::optional<BootVersions> versions) {
                    model_.ShowVersions(versions);
                    ShowVersions();
                });
}

// The update posts into this dialog's model: what it would still post is dropped.
CSetupUpdate::~CSetupUpdate() { job().Abandon(); }

void CSetupUpdate::reject() {
    // Confirmation is asked only while a job runs; declining leaves the update going. When idle,
    // OK closes at once.
    if (busy() && !reporter_.Confirm(Msg(kStopUpdateQuestion))) return;
    DeviceDialog::reject();
}

void CSetupUpdate::keyPressEvent(QKeyEvent* event) {
    // Enter would press OK, the default button: a key held a moment too long must not stop flashing.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (busy() && enter) {
        event->accept();
        return;
    }
    DeviceDialog::keyPressEvent(event);
}

QString CSetupUpdate::versionText(const QString& caption) const {
    // Any caption other than the hardware label's object name, unknown ones included, returns the
    // software text.
    return caption == hardware_->objectName() ? hardware_->text() : software_->text();
}

void CSetupUpdate::ShowVersions() {
    hardware_->setText(ToQt(model_.hardwareText()));
    software_->setText(ToQt(model_.softwareText()));
}

void CSetupUpdate::ShowDetails(bool shown) {
    details_->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    log_->setVisible(shown);
    // Resizes the dialog to its size hint with or without the log.
    adjustSize();
}

void CSetupUpdate::AddLogLine(const std::string& line) {
    // The model keeps the line too; the list then shows it and scrolls so the newest line is
    // visible.
    model_.AddLogLine(line);
    log_->addItem(ToQt(line));
    log_->scrollToBottom();
}

void CSetupUpdate::ShowProgress() {
    // The range is set before the value, because QProgressBar ignores a value outside its current
    // range.
    progress_->setRange(0, model_.maximum());
    progress_->setValue(model_.progress());
}

void CSetupUpdate::StartUpdate() {
    // The model starts and the bar is redrawn before the file is asked for, so even a cancelled
    // choice leaves the bar in the model's starting state.
    model_.Start();
    ShowProgress();
    const QString path = chooseImage ? chooseImage() : QString();
    if (path.isEmpty()) return;
    // The worker's lines and progress reach the window as queued calls; it never waits for them.
    FirmwareUpdateSink sink;
    // The line is copied into the posted call, so it doesn't depend on the worker's string still
    // existing when the call runs.
    sink.log = [this](const std::string& line) { DeviceJob::Post([this, line] { AddLogLine(line); }); };
    sink.progress = [this](uint32_t position, uint32_t maximum) {
        DeviceJob::Post([this, position, maximum] {
            model_.SetProgress(position, maximum);
            ShowProgress();
        });
    };
    // QFile::encodeName turns the path into the file system's local bytes, held as a std::string
    // for the worker.
    job().Start([&link = link_, &database = database_, sink, image = QFile::encodeName(path).toStdString()](
                    Reporter& said,
                    std::stop_token stop) { return UpdateFirmwareAndRecord(link, said, database, image, sink, stop); },
                [this](const FirmwareUpdateResult& result) {
                    // The last block answered without the end's confirmation: said, not left at 97%.
                    if (const auto failure = model_.Finish(result)) {
                        // failure holds two texts. Both go to the log, and joined by a newline
                        // they make one message for the user.
                        AddLogLine(failure->first);
                        AddLogLine(failure->second);
                        reporter_.ShowMessage(failure->first + "\n" + failure->second);
                    }
                });
}

}  // namespace odrik::gui
