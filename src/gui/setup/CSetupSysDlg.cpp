/*
 * Builds the Device Info dialog: a pie chart and six caption/value rows, each value starting as
 * the unknown text. It then starts a device job that reads the info and hands it to Show.
 * captions_ and values_ are filled in the same order. RowText relies on that order when it maps a
 * caption to its label, and so does Show when it writes the DeviceInfoTexts fields.
 */
#include "gui/setup/CSetupSysDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/CPieProgress.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/ValueLabel.h"

namespace odrik::gui {

CSetupSysDlg::CSetupSysDlg(DeviceLink& link, Reporter& reporter, QWidget* parent)
    : DeviceDialog(link, reporter, MessageText(text::kDeviceInfo), parent), chart_(new CPieProgress(this)) {
    chart_->SetRange(0, 100);
    // The chart shows 30 on a 0 to 100 range until the read's chartValue replaces it.
    chart_->SetValue(30);
    chart_->SetColors(QColor(0, 0, 255), QColor(255, 0, 255));
    chart_->setFixedSize(240, 150);
    setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(chart_, 0, Qt::AlignHCenter);
    auto* rows = new QFormLayout;
    rows->setHorizontalSpacing(18);
    captions_ = {MessageText(text::kUsedLabel),
                 MessageText(text::kFreeLabel),
                 MessageText(text::kTotalLabel),
                 MessageText(text::kSerialNoLabel),
                 MessageText(text::kHardwareVersionLabel),
                 MessageText(text::kSoftwareVersionLabel)};
    for (const QString& caption : captions_) {
        QLabel* value = AddValueRow(rows, caption, QString::fromLatin1(vm::DeviceInfoTexts::kUnknown), this);
        // The values are set in monospace so digits in different rows line up.
        value->setFont(QFont(QStringLiteral("monospace")));
        values_.append(value);
    }
    layout->addLayout(rows);
    layout->addWidget(busyLine());
    QBoxLayout* buttons = ButtonRow();
    QPushButton* ok = AddButton(MessageText(kOkMessage), buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons);
    // The worker captures only the link; Show runs with the texts once the read ends.
    job().Start([&link](Reporter& said, std::stop_token) { return vm::ReadDeviceInfo(link, said); },
                [this](const vm::DeviceInfoTexts& texts) { Show(texts); });
}

QString CSetupSysDlg::RowText(const QString& caption) const {
    const auto index = captions_.indexOf(caption);
    // A caption that is not in captions_ gives an empty string rather than indexing with -1.
    return index < 0 ? QString() : values_[index]->text();
}

void CSetupSysDlg::Show(const vm::DeviceInfoTexts& texts) {
    // Pointers to the texts in the order of captions_, so the row at index 3, Serial No, gets
    // serialNumber.
    const std::string* shown[] = {
        &texts.used, &texts.free, &texts.total, &texts.serialNumber, &texts.hardwareVersion, &texts.softwareVersion};
    // Walks values_, which has six labels, one per pointer in shown.
    for (int row = 0; row < values_.size(); ++row) values_[row]->setText(ToQt(*shown[row]));
    chart_->SetValue(texts.chartValue);
}

}  // namespace odrik::gui
