/*
 * Wraps a FuelEntryModel in a ListPage, with a row beneath it holding the economy label and the
 * New, Delete and Save buttons. Every model change is followed by a redraw of the list. A search
 * from the filter bar also redraws the economy line, whereas New, Delete and Save redraw only the
 * list. MayClose puts a Save, Discard or Cancel question to the user when the model holds unsaved
 * changes.
 */
#include "gui/pages/FuelEntryPage.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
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
    // After the filter bar asks for a search, both the list and the economy line are redrawn.
    connect(listPage_->filterBar(), &FilterBar::searchRequested, this, &FuelEntryPage::ShowRows);
    connect(new_, &QPushButton::clicked, this, &FuelEntryPage::NewEntry);
    connect(delete_, &QPushButton::clicked, this, &FuelEntryPage::DeleteSelected);
    connect(save_, &QPushButton::clicked, this, &FuelEntryPage::Save);
    // With WidgetShortcut, the Delete key deletes rows only while the list itself has focus, so it
    // has no effect while the user types in other fields.
    auto* remove = new QAction(MessageText(kDeleteMessage), listPage_->list());
    remove->setShortcut(QKeySequence::Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    listPage_->list()->addAction(remove);
    connect(remove, &QAction::triggered, this, &FuelEntryPage::DeleteSelected);
    // This first draw fills the list and economy line before any search is made.
    ShowRows();
}

void FuelEntryPage::ShowRows() {
    listPage_->list()->Refresh();
    ShowEconomy();
}

void FuelEntryPage::ShowEconomy() { economy_->setText(ToQt(model_.EconomyText())); }

void FuelEntryPage::NewEntry() {
    CAddFuelEntryDlg dialog(model_, this);
    emit entryDialogOpened(&dialog);
    // A rejected dialog leaves the list as it is.
    if (dialog.exec() == QDialog::Accepted) listPage_->list()->Refresh();
}

void FuelEntryPage::DeleteSelected() {
    // All selected rows go to the model in one call.
    model_.Delete(listPage_->list()->SelectedRows());
    listPage_->list()->Refresh();
}

void FuelEntryPage::Save() {
    // The result of Save is not checked here; the list is redrawn either way so that it shows
    // whatever the write left.
    model_.Save();
    listPage_->list()->Refresh();
}

bool FuelEntryPage::MayClose() {
    if (!model_.HasUnsavedChanges()) return true;
    // The box carries the top-level window's title, because this question concerns closing that
    // window.
    QMessageBox question(QMessageBox::Question, window()->windowTitle(),
                         ToQt(vm::FuelEntryModel::UnsavedChangesQuestion()),
                         QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    // Enter saves and Escape cancels; cancelling keeps the window open.
    question.setDefaultButton(QMessageBox::Save);
    question.setEscapeButton(QMessageBox::Cancel);
    emit unsavedQuestionOpened(&question);
    // exec returns the standard button that was pressed.
    switch (question.exec()) {
        case QMessageBox::Save: {
            // A write that failed was reported; the rows it left stay, and so does the window.
            const bool saved = model_.Save();
            listPage_->list()->Refresh();
            // A failed save returns false, which keeps the window open with its rows.
            return saved;
        }
        case QMessageBox::Discard: return true;
        // Cancel, or closing the box, keeps the window open.
        default: return false;
    }
}

}  // namespace odrik::gui
