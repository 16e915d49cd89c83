/*
 * The Setup page lays its buttons out in a grid of four columns in reading order, with three
 * device switches and a Close button below. Every device dialog but the serial update goes through
 * WhenReady: ReadyForDevice runs on the device job's worker, and only a true answer opens the
 * dialog on the window's thread through the replaceable `runDialog`. Settings dialogs open
 * directly. Record dialogs go through RunRecords, which refills the pages' filters afterwards. A
 * switch sends its new state on the worker and then takes the state SwitchBoxState gives. While
 * the job is busy, every check box is disabled.
 */
#include "gui/setup/CSetupDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/session/ProgramContext.h"
#include "gui/records/RecordsDlg.h"
#include "gui/setup/CSetupClearDlg.h"
#include "gui/setup/CSetupPidDlg.h"
#include "gui/setup/CSetupPidSetDlg.h"
#include "gui/setup/CSetupSpeedBandDlg.h"
#include "gui/setup/CSetupSysDlg.h"
#include "gui/setup/CSetupTimeDlg.h"
#include "gui/setup/CSetupUpdate.h"
#include "gui/setup/CUnitsDlg.h"
#include "gui/setup/HidFlashDlg.h"
#include "gui/setup/ThresholdDlg.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kColumns = 4;
constexpr int kUpdateMessage = 252;
constexpr int kDeviceInfoMessage = 253;
constexpr int kClearMemoryMessage = 254;
constexpr int kSetClockMessage = 255;
constexpr int kBrakingMessage = 256;
constexpr int kAccelerationMessage = 257;
constexpr int kSpeedBandsMessage = 258;
constexpr int kResetDeviceMessage = 259;
constexpr int kSetParameterMessage = 260;
constexpr int kDriverMessage = 261;
constexpr int kVehicleMessage = 262;
constexpr int kUnitMessage = 263;

}  // namespace

CSetupDlg::CSetupDlg(ProgramContext& program, DeviceLink& link, std::function<void()> refreshPageFilters,
                     QWidget* parent)
    : DeviceDialog(link, program.reporter(), MessageText(text::kSetup), parent),
      program_(program),
      refreshPageFilters_(std::move(refreshPageFilters)),
      model_(link, program.reporter()),
      grid_(new QGridLayout) {
    setObjectName(QStringLiteral("setupPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 18);
    layout->setSpacing(18);
    grid_->setSpacing(12);
    layout->addLayout(grid_);
    AppSettings& settings = program.settings();
    // Turns a dialog factory into a click action: each click first runs the readiness check, then
    // makes a fresh dialog, shows it with runDialog and destroys it when runDialog returns.
    const auto open = [this](auto makeDialog) {
        return [this, makeDialog] {
            WhenReady([this, makeDialog] {
                auto dialog = makeDialog();
                runDialog(*dialog);
            });
        };
    };
    // The update skips WhenReady; OpenUpdate applies its own checks and pauses the link's monitor.
    AddPageButton(MessageText(kUpdateMessage), [this] { OpenUpdate(); });
    QPushButton* deviceInfo =
        AddPageButton(MessageText(kDeviceInfoMessage),
                      open([this] { return std::make_unique<CSetupSysDlg>(link_, reporter_, this); }));
    AddPageButton(MessageText(kClearMemoryMessage),
                  open([this] { return std::make_unique<CSetupClearDlg>(link_, reporter_, this); }));
    AddPageButton(MessageText(kSetClockMessage), open([this] {
                      return std::make_unique<CSetupTimeDlg>(link_, reporter_, program_.database(), this);
                  }));
    AddPageButton(MessageText(kResetDeviceMessage), [this] { ResetDevice(); });
    // The threshold, speed band and unit dialogs only edit settings, so they open at once with no
    // device check.
    AddPageButton(MessageText(kBrakingMessage), [this, &settings] {
        ThresholdDlg(settings, vm::ThresholdDialogModel::Kind::Braking, reporter_, this).exec();
    });
    AddPageButton(MessageText(kAccelerationMessage), [this, &settings] {
        ThresholdDlg(settings, vm::ThresholdDialogModel::Kind::Acceleration, reporter_, this).exec();
    });
    AddPageButton(MessageText(kSpeedBandsMessage),
                  [this, &settings] { CSetupSpeedBandDlg(settings, reporter_, this).exec(); });
    AddPageButton(MessageText(kSetParameterMessage),
                  open([this] { return std::make_unique<CSetupPidSetDlg>(program_.pids(), link_, reporter_, this); }));
    // Record dialogs run through RunRecords so that the pages' filters are refilled after them.
    AddPageButton(MessageText(kDriverMessage), [this] { RunRecords([this] { RunDriverRecords(program_, this); }); });
    AddPageButton(MessageText(kVehicleMessage), [this] { RunRecords([this] { RunVehicleRecords(program_, this); }); });
    AddPageButton(MessageText(kUnitMessage), [this, &settings] { CUnitsDlg(settings, reporter_, this).exec(); });
    AddPageButton(MessageText(text::kDevice), [this] { RunRecords([this] { RunDeviceRecords(program_, this); }); });
    AddPageButton(MessageText(text::kPid),
                  [this, &settings] { CSetupPidDlg(program_.pids(), settings.Metric, this).exec(); });
    // Without a `showActivityLog` this button does nothing; with one, the page is closed first and
    // the log shown after.
    AddPageButton(MessageText(text::kActivityLog), [this] {
        if (!showActivityLog) return;
        accept();
        showActivityLog();
    });
    // The default file question; a test replaces it after construction.
    chooseHidImage = [this] {
        return QFileDialog::getOpenFileName(this, MessageText(text::kOpenUpdateFile), QString(),
                                            MessageText(text::kUpdateFileFilterWithAll), nullptr);
    };
    AddPageButton(MessageText(text::kFirmwareOverUsbHid), [this] { FlashOverUsbHid(); });

    auto* switches = new QHBoxLayout;
    switches->setSpacing(24);
    for (QCheckBox* box : {AddSwitch(MessageText(text::kResetCheckEngineLight), vm::DeviceSwitch::CheckEngineLight),
                           AddSwitch(MessageText(text::kEnableLed), vm::DeviceSwitch::Led),
                           AddSwitch(MessageText(text::kEnableAlarm), vm::DeviceSwitch::Alarm)}) {
        switches->addWidget(box);
    }
    switches->addStretch(1);
    layout->addLayout(switches);
    layout->addWidget(busyLine());
    layout->addStretch(1);
    QBoxLayout* foot = ButtonRow();
    QPushButton* close = AddButton(MessageText(text::kClose), foot);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(foot);
    // The columns share the width of the widest caption, so the grid stays even.
    for (int column = 0; column < kColumns; ++column) grid_->setColumnStretch(column, 1);
    // Every button gets the largest minimum width: minimums of 150, 150 and 212 all become 212.
    int widest = 0;
    for (int index = 0; index < grid_->count(); ++index) {
        if (QWidget* button = grid_->itemAt(index)->widget()) widest = std::max(widest, button->minimumWidth());
    }
    for (int index = 0; index < grid_->count(); ++index) {
        if (QWidget* button = grid_->itemAt(index)->widget()) button->setMinimumWidth(widest);
    }
    // The page opens on a button that only reads: Enter on opening must never start a firmware update.
    deviceInfo->setFocus();
    // The search takes every check box under the page, so all the switches are disabled while
    // device work runs.
    connect(&job(), &DeviceJob::busyChanged, this, [this](bool busy) {
        for (QCheckBox* box : findChildren<QCheckBox*>()) box->setEnabled(!busy);
    });
}

QPushButton* CSetupDlg::AddPageButton(const QString& caption, const std::function<void()>& action) {
    auto* button = new QPushButton(caption, this);
    // The caption doubles as the object name, which is how `button()` finds it.
    button->setObjectName(caption);
    // With auto default off, a page button does not become the dialog's default button when it
    // takes focus.
    button->setAutoDefault(false);
    button->setProperty("pageButton", true);
    WaitsWhileBusy(button);
    // Never narrower than its caption: a cut caption hides what the button does.
    button->setMinimumSize(std::max(150, button->sizeHint().width()), 64);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // `placed_` counts the buttons so far: the sixth button, with `placed_` at 5, goes to row 1,
    // column 1.
    grid_->addWidget(button, placed_ / kColumns, placed_ % kColumns);
    ++placed_;
    connect(button, &QPushButton::clicked, this, action);
    return button;
}

QCheckBox* CSetupDlg::AddSwitch(const QString& caption, vm::DeviceSwitch which) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(caption);
    // The box's click already shows the new state; once the worker has finished, SwitchBoxState
    // sets the box from the requested state and the outcome.
    connect(box, &QCheckBox::clicked, this, [this, box, which](bool clicked) {
        job().Start(
            [&link = link_, which, clicked](Reporter& said, std::stop_token) {
                return vm::SetDeviceSwitch(link, said, which, clicked);
            },
            [box, clicked](vm::SwitchOutcome outcome) { box->setChecked(vm::SwitchBoxState(clicked, outcome)); });
    });
    return box;
}

QPushButton* CSetupDlg::button(const QString& caption) const { return findChild<QPushButton*>(caption); }

QCheckBox* CSetupDlg::checkBox(const QString& caption) const { return findChild<QCheckBox*>(caption); }

// `open` moves into the completion and runs there only on a true answer; on false nothing opens.
void CSetupDlg::WhenReady(std::function<void()> open) {
    job().Start(
        [&link = link_](Reporter& said, std::stop_token) { return vm::SetupPageModel::ReadyForDevice(link, said); },
        [open = std::move(open)](bool ready) {
            if (ready) open();
        });
}

void CSetupDlg::ResetDevice() {
    WhenReady([this] {
        // Asked here, on the window's thread; the reset itself then runs on the worker.
        if (!model_.ConfirmReset()) return;
        job().Start(
            [&link = link_](Reporter& said, std::stop_token) { return vm::SetupPageModel::ResetDevice(link, said); },
            [](bool) {});
    });
}

void CSetupDlg::OpenUpdate() {
    if (!model_.UpdateMayOpen()) return;
    // The pause lasts until this function returns, so it covers the whole time the update dialog
    // is shown.
    const vm::MonitorPause paused(link_);
    CSetupUpdate dialog(link_, reporter_, program_.database(), this);
    runDialog(dialog);
}

void CSetupDlg::FlashOverUsbHid() {
    // With no chooser, or with a chooser that answers empty, the path is empty. The name is
    // converted with the platform's file name encoding before the model sees it.
    const std::string path = QFile::encodeName(chooseHidImage ? chooseHidImage() : QString()).toStdString();
    // The model receives the path and whether a HID device is set; `hidDevice` is dereferenced
    // only after it has agreed.
    if (!model_.HidFlashMayStart(path, hidDevice != nullptr)) return;
    HidFlashDlg dialog(link_, reporter_, *hidDevice, path, this);
    runDialog(dialog);
}

void CSetupDlg::RunRecords(const std::function<void()>& run) {
    // The filters are refilled once the record dialog has closed, whether or not anything in it
    // changed.
    run();
    if (refreshPageFilters_) refreshPageFilters_();
}

}  // namespace odrik::gui
