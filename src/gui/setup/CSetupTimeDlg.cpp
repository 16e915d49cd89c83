#include "gui/setup/CSetupTimeDlg.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {

CSetupTimeDlg::CSetupTimeDlg(DeviceLink& link, Reporter& reporter, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kSetDeviceClock), parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    deviceClock_ = new QLineEdit(this);
    deviceClock_->setReadOnly(true);
    deviceClock_->setMinimumWidth(200);
    deviceClock_->setAccessibleName(MessageText(text::kDeviceClock));
    form->addRow(MessageText(text::kDeviceClock), deviceClock_);
    const QDateTime now = QDateTime::currentDateTime();
    date_ = new QDateEdit(now.date(), this);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setCalendarPopup(true);
    date_->setAccessibleName(MessageText(text::kComputerDate));
    time_ = new QTimeEdit(now.time(), this);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time_->setAccessibleName(MessageText(text::kComputerTime));
    auto* computer = new QHBoxLayout;
    computer->addWidget(date_);
    computer->addWidget(time_);
    auto* computerLabel = new QLabel(MessageText(text::kComputerClock), this);
    computerLabel->setBuddy(date_);
    form->addRow(computerLabel, computer);
    layout->addLayout(form);
    layout->addWidget(new QLabel(MessageText(text::kSetClockQuestion), this));
    layout->addWidget(busyLine());
    QBoxLayout* buttons = ButtonRow();
    read_ = AddButton(MessageText(text::kRead), buttons);
    ok_ = AddButton(MessageText(kOkMessage), buttons);
    QPushButton* cancel = AddButton(MessageText(kCancelMessage), buttons);
    layout->addLayout(buttons);
    connect(read_, &QPushButton::clicked, this, &CSetupTimeDlg::ReadClock);
    connect(ok_, &QPushButton::clicked, this, &CSetupTimeDlg::SetClock);
    connect(cancel, &QPushButton::clicked, this, &CSetupTimeDlg::reject);
    ReadClock();
}

void CSetupTimeDlg::ReadClock() {
    job().Start([this](Reporter& said, std::stop_token) { return vm::ReadDeviceClockText(link_, said); },
                [this](const std::string& text) { deviceClock_->setText(ToQt(text)); });
}

void CSetupTimeDlg::SetClock() {
    const QDate date = date_->date();
    const QTime time = time_->time();
    const vm::ComputerClock clock{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    job().Start([this, clock](Reporter& said, std::stop_token) { return vm::SetDeviceClock(link_, said, clock); },
                [](bool) {});
}

}  // namespace odrik::gui
