/*
 * Drives the Set Device Clock dialog. A read-only field shows the logger's clock text, while date
 * and time editors follow the computer's clock through a 250 ms timer. ReadClock and SetClock each
 * start a job on the DeviceDialog's job(). The constructor calls ReadClock once and Read calls it
 * again. OK samples the computer clock at the moment of the press and sends it along with the trip
 * database.
 */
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

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/setup/DeviceSettings.h"

namespace odrik::gui {

CSetupTimeDlg::CSetupTimeDlg(DeviceLink& link, Reporter& reporter, CTripDatabase& db, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kSetDeviceClock), parent), db_(db) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(14);
    deviceClock_ = new QLineEdit(this);
    deviceClock_->setReadOnly(true);
    deviceClock_->setMinimumWidth(200);
    deviceClock_->setAccessibleName(MessageText(text::kDeviceClock));
    form->addRow(MessageText(text::kDeviceClock), deviceClock_);
    // The computer's clock as it runs: what OK sends is the time of the press, never the time the
    // dialog opened, so the fields only show it.
    date_ = new QDateEdit(this);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setReadOnly(true);
    // Without spin arrows the fields can only display, not be stepped.
    date_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    date_->setAccessibleName(MessageText(text::kComputerDate));
    time_ = new QTimeEdit(this);
    time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    time_->setReadOnly(true);
    time_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time_->setAccessibleName(MessageText(text::kComputerTime));
    auto* computer = new QHBoxLayout;
    computer->addWidget(date_);
    computer->addWidget(time_);
    auto* computerLabel = new QLabel(MessageText(text::kComputerClock), this);
    // The computer clock label's mnemonic moves focus to the date field.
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
    auto* ticker = new QTimer(this);
    // Four updates a second keep the shown seconds within a quarter second of the computer's
    // clock.
    ticker->setInterval(250);
    connect(ticker, &QTimer::timeout, this, &CSetupTimeDlg::ShowComputerClock);
    ticker->start();
    // Fills the fields at once, so they aren't blank until the first tick.
    ShowComputerClock();
    // Reads the logger's clock as the dialog opens, without waiting for Read.
    ReadClock();
}

void CSetupTimeDlg::ShowComputerClock() {
    const QDateTime now = QDateTime::currentDateTime();
    date_->setDate(now.date());
    time_->setTime(now.time());
}

void CSetupTimeDlg::ReadClock() {
    // The worker holds what outlives the dialog, never the dialog: a dialog closed while it reads goes
    // before its job has finished.
    job().Start([&link = link_](Reporter& said, std::stop_token) { return vm::ReadDeviceClockText(link, said); },
                [this](const std::string& text) { deviceClock_->setText(ToQt(text)); });
}

void CSetupTimeDlg::SetClock() {
    // Redraws the fields just before sampling, so what is shown matches what is sent to within the
    // gap between the two calls.
    ShowComputerClock();
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    // Plain integers as QDate and QTime give them: month and day start at 1, and milliseconds are
    // dropped.
    const vm::ComputerClock clock{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    // clock is captured by value, so the time sent is fixed at the press. The bool result is
    // ignored and the dialog stays open.
    job().Start([&link = link_, &db = db_, clock](
                    Reporter& said, std::stop_token) { return vm::SetDeviceClock(link, said, db, clock); },
                [](bool) {});
}

}  // namespace odrik::gui
