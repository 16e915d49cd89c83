#include "gui/setup/CSetupTimeDlg.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {

CSetupTimeDlg::CSetupTimeDlg(DeviceLink& link, Reporter& reporter, CTripDatabase& db, QWidget* parent)
    : DeviceDialog(link, reporter, tr("Set Device Clock"), parent), db_(db) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    deviceClock_ = new QLineEdit(this);
    deviceClock_->setReadOnly(true);
    deviceClock_->setMinimumWidth(200);
    deviceClock_->setAccessibleName(tr("Device clock"));
    form->addRow(tr("Device clock"), deviceClock_);
    // The computer's clock as it runs: what OK sends is the time of the press, never the time the
    // dialog opened, so the fields only show it.
    date_ = new QDateEdit(this);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setReadOnly(true);
    date_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    date_->setAccessibleName(tr("Computer date"));
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time_->setReadOnly(true);
    time_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time_->setAccessibleName(tr("Computer time"));
    auto* computer = new QHBoxLayout;
    computer->addWidget(date_);
    computer->addWidget(time_);
    auto* computerLabel = new QLabel(tr("Computer clock"), this);
    computerLabel->setBuddy(date_);
    form->addRow(computerLabel, computer);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Set the ODRIK clock equal to the computer clock?"), this));
    layout->addWidget(busyLine());
    QBoxLayout* buttons = ButtonRow();
    read_ = AddButton(tr("Read"), buttons);
    ok_ = AddButton(MessageText(kOkMessage), buttons);
    QPushButton* cancel = AddButton(MessageText(kCancelMessage), buttons);
    layout->addLayout(buttons);
    connect(read_, &QPushButton::clicked, this, &CSetupTimeDlg::ReadClock);
    connect(ok_, &QPushButton::clicked, this, &CSetupTimeDlg::SetClock);
    connect(cancel, &QPushButton::clicked, this, &CSetupTimeDlg::reject);
    auto* ticker = new QTimer(this);
    ticker->setInterval(250);
    connect(ticker, &QTimer::timeout, this, &CSetupTimeDlg::ShowComputerClock);
    ticker->start();
    ShowComputerClock();
    ReadClock();
}

void CSetupTimeDlg::ShowComputerClock() {
    const QDateTime now = QDateTime::currentDateTime();
    date_->setDate(now.date());
    time_->setTime(now.time());
}

void CSetupTimeDlg::ReadClock() {
    job().Start([this](Reporter& said, std::stop_token) { return vm::ReadDeviceClockText(link_, said); },
                [this](const std::string& text) { deviceClock_->setText(ToQt(text)); });
}

void CSetupTimeDlg::SetClock() {
    ShowComputerClock();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    const vm::ComputerClock clock{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    job().Start([this, clock](Reporter& said, std::stop_token) { return vm::SetDeviceClock(link_, said, db_, clock); },
                [](bool) {});
}

}  // namespace odrik::gui
