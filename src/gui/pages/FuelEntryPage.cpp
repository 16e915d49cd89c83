#include "gui/pages/FuelEntryPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/pages/CAddFuelEntryDlg.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

FuelEntryPage::FuelEntryPage(vm::FuelEntryModel& model, QWidget* parent)
    : QWidget(parent), model_(model), listPage_(new ListPage(model, MessageText(text::kFuelEntries), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(listPage_, 1);
    auto* row = new QHBoxLayout;
    economy_ = new QLabel(this);
    economy_->setObjectName(QStringLiteral("fuelEconomy"));
    economy_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    economy_->setWordWrap(true);
    new_ = new QPushButton(MessageText(kNewMessage), this);
    delete_ = new QPushButton(MessageText(kDeleteMessage), this);
    save_ = new QPushButton(MessageText(kSaveRecordMessage), this);
    row->addWidget(economy_, 1);
    row->addWidget(new_);
    row->addWidget(delete_);
    row->addWidget(save_);
    layout->addLayout(row);
    connect(listPage_->filterBar(), &FilterBar::searchRequested, this, &FuelEntryPage::ShowRows);
    connect(new_, &QPushButton::clicked, this, &FuelEntryPage::NewEntry);
    connect(delete_, &QPushButton::clicked, this, &FuelEntryPage::DeleteSelected);
    connect(save_, &QPushButton::clicked, this, &FuelEntryPage::Save);
    auto* remove = new QAction(MessageText(kDeleteMessage), listPage_->list());
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    listPage_->list()->addAction(remove);
    connect(remove, &QAction::triggered, this, &FuelEntryPage::DeleteSelected);
    setFocusProxy(listPage_);
    ShowRows();
}

void FuelEntryPage::ShowRows() {
    listPage_->list()->Refresh();
    economy_->setText(ToQt(model_.EconomyText()));
}

void FuelEntryPage::NewEntry() {
    CAddFuelEntryDlg dialog(model_, this);
    emit entryDialogOpened(&dialog);
    if (dialog.exec() == QDialog::Accepted) listPage_->list()->Refresh();
}

void FuelEntryPage::DeleteSelected() {
    model_.Delete(listPage_->list()->SelectedRows());
    listPage_->list()->Refresh();
}

void FuelEntryPage::Save() {
    model_.Save();
    listPage_->list()->Refresh();
}

}  // namespace odrik::gui
