/*
 * A dialog that only reads: the PID catalogue as a table, built once from the catalogue and the
 * metric setting, with OK to close.
 */
#include "gui/setup/CSetupPidDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/widgets/ButtonCaptions.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"

namespace odrik::gui {

CSetupPidDlg::CSetupPidDlg(const PidCatalogue& catalogue, int metric, QWidget* parent)
    : QDialog(parent), table_(vm::PidCatalogueTable(catalogue, metric)) {
    setWindowTitle(MessageText(text::kPid));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    // The table takes a stretch factor of 1, so it takes the dialog's extra height and the OK row
    // keeps its own.
    layout->addWidget(new TextTableView(table_, MessageText(text::kPidCatalogue), this), 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* ok = new QPushButton(MessageText(kOkMessage), this);
    ok->setDefault(true);
    row->addWidget(ok);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace odrik::gui
