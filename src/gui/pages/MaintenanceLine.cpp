/*
 * A flat, left-aligned button whose caption is the view model's maintenance line for today's date.
 * Clicking it runs a modal dialog over a fresh maintenance model, then reads the line again and
 * emits dialogClosed so the other pages can refresh.
 */
#include "gui/pages/MaintenanceLine.h"

#include "gui/pages/MaintenanceDlg.h"
#include "gui/widgets/QtText.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/pages/MaintenanceTexts.h"

namespace odrik::gui {

MaintenanceLine::MaintenanceLine(ProgramContext& program, QWidget* parent) : QPushButton(parent), program_(program) {
    setObjectName(QStringLiteral("maintenanceLine"));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(
        QStringLiteral("QPushButton#maintenanceLine { text-align: left; padding: 6px 10px; "
                       "border: 1px solid #c9d6e8; border-radius: 4px; background: #f3f7fc; }"));
    connect(this, &QPushButton::clicked, this, &MaintenanceLine::OpenDialog);
    // The line is read at once, so the button never appears without a caption.
    Refresh();
}

void MaintenanceLine::Refresh() {
    // Today's date is taken on every call, so a refresh after midnight counts from the new day.
    const QString line = ToQt(vm::HomeMaintenanceLine(program_, vm::TodayDateF()));
    setText(line);
    setAccessibleName(line);
}

void MaintenanceLine::OpenDialog() {
    vm::MaintenanceModel model(program_, vm::TodayDateF());
    MaintenanceDlg dialog(model, window());
    dialog.exec();
    Refresh();
    emit dialogClosed();
}

}  // namespace odrik::gui
