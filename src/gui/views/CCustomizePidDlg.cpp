/*
 * Shows the PID catalogue as an editable tick table backed by CustomPidModel, with Select All,
 * Deselect All, OK and Cancel. Edits in the table reach the model directly, while the two bulk
 * buttons change the model and then tell the table model to repaint its cells. The constructor
 * stores nothing; the caller reads Result() after OK.
 */
#include "gui/views/CCustomizePidDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

CCustomizePidDlg::CCustomizePidDlg(const PidCatalogue& catalogue, int metric, const std::vector<uint8_t>& pidList,
                                   const std::vector<uint8_t>& filter, QWidget* parent)
    : QDialog(parent), model_(catalogue, metric, pidList, filter) {
    setObjectName(QStringLiteral("customizePid"));
    setWindowTitle(MessageText(text::kCustomizePid));
    resize(560, 520);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    auto* hint = new QLabel(MessageText(text::kReportParametersHint), this);
    list_ = new TextTableView(model_.table(), MessageText(text::kParameters), this);
    // The buddy gives the hint's shortcut key to the table.
    hint->setBuddy(list_);
    layout->addWidget(hint);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Passing the model lets clicks on cells change the ticks in the model itself.
    list_->EnableEditing(&model_);
    layout->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    auto* selectAll = new QPushButton(MessageText(kSelectAllMessage), this);
    auto* deselectAll = new QPushButton(MessageText(kDeselectAllMessage), this);
    auto* ok = new QPushButton(MessageText(kOkMessage), this);
    auto* cancel = new QPushButton(MessageText(kCancelMessage), this);
    ok->setDefault(true);
    for (QPushButton* button : {selectAll, deselectAll, ok, cancel})
        button->setMinimumWidth(button->sizeHint().width());
    buttons->addWidget(selectAll);
    buttons->addWidget(deselectAll);
    // The stretch keeps the bulk buttons on the left and OK and Cancel on the right.
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(selectAll, &QPushButton::clicked, this, [this] {
        model_.SelectAll();
        // The model changed behind the table's back; without CellsChanged the view would keep
        // showing the old ticks.
        list_->textModel()->CellsChanged();
    });
    connect(deselectAll, &QPushButton::clicked, this, [this] {
        model_.DeselectAll();
        list_->textModel()->CellsChanged();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on the table, so the ticks can be changed from the keyboard at once.
    list_->setFocus();
}

}  // namespace odrik::gui
