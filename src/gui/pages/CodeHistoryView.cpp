/*
 * Shows a CodeHistoryModel's trouble-code table under a vehicle combo box, with Print and Save
 * buttons and a label for the empty case. Picking a vehicle selects it in the model, searches and
 * redraws. Refresh first rebuilds the combo from the model's vehicle list and then searches once.
 * Print, Save and activating a row only emit signals and leave the work to whatever is connected.
 */
#include "gui/pages/CodeHistoryView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {
namespace {

constexpr int kHistoryTitle = 2834;
constexpr int kVehicleCaption = 2820;

}  // namespace

CodeHistoryView::CodeHistoryView(vm::CodeHistoryModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("codeHistory"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(MessageText(kVehicleCaption), this);
    vehicle_ = new QComboBox(this);
    vehicle_->setObjectName(QStringLiteral("historyVehicle"));
    vehicle_->setMinimumWidth(220);
    vehicle_->setAccessibleName(MessageText(kVehicleCaption));
    label->setBuddy(vehicle_);
    print_ = new QPushButton(MessageText(kPrintMessage), this);
    save_ = new QPushButton(MessageText(kSaveFileMessage), this);
    row->addWidget(label);
    row->addWidget(vehicle_);
    row->addStretch(1);
    row->addWidget(print_);
    row->addWidget(save_);
    layout->addLayout(row);
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("historyEmptyText"));
    layout->addWidget(empty_);
    list_ = new TextTableView(model_.table(), MessageText(kHistoryTitle), this);
    list_->setObjectName(QStringLiteral("codeHistoryList"));
    layout->addWidget(list_, 1);
    // currentIndexChanged also fires on programmatic changes; for this reason Refresh blocks the
    // combo's signals while it refills it.
    connect(vehicle_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A cleared or empty combo reports -1, which must not reach Select.
        if (index < 0) return;
        model_.vehicle().Select(static_cast<size_t>(index));
        model_.Search();
        ShowRows();
    });
    connect(list_, &QAbstractItemView::activated, this,
            [this](const QModelIndex& index) { emit firstTripRequested(list_->TableRow(index)); });
    connect(print_, &QPushButton::clicked, this, &CodeHistoryView::printRequested);
    connect(save_, &QPushButton::clicked, this, &CodeHistoryView::saveRequested);
}

void CodeHistoryView::Refresh() {
    // The vehicle list is refilled first so that the combo mirrors the model's current entries.
    model_.RefillVehicles();
    {
        // Without the blocker, clear and each addItem could fire currentIndexChanged and run
        // Select and Search repeatedly; the single Search after the block does that work once.
        const QSignalBlocker quiet(vehicle_);
        vehicle_->clear();
        for (const std::string& entry : model_.vehicle().entries) vehicle_->addItem(ToQt(entry));
        // With no selected vehicle the combo is set to -1 and shows nothing chosen.
        vehicle_->setCurrentIndex(model_.vehicle().selected ? static_cast<int>(*model_.vehicle().selected) : -1);
    }
    model_.Search();
    ShowRows();
}

void CodeHistoryView::ShowRows() {
    list_->Refresh();
    const QString empty = ToQt(model_.EmptyText());
    empty_->setText(empty);
    empty_->setVisible(!empty.isEmpty());
    // Print and Save are enabled only while the table has at least one row.
    print_->setEnabled(!model_.table().rows.empty());
    save_->setEnabled(!model_.table().rows.empty());
}

}  // namespace odrik::gui
