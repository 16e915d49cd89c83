#pragma once
#include <QDialog>
#include <QList>

#include "core/app/ProgramContext.h"

class QButtonGroup;
class QStackedWidget;
class QToolButton;

namespace odrik::gui {

// The program's single frame: the title line with the device's state, the toolbar of seven items
// and the page area, which shows one page at a time. Pages are created once and only hidden and
// shown, so each keeps its filters and rows.
class COdrikDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { HomePage, TripLogPage, DiagnosticPage, ActivityLogPage, FuelEntryPage };

    explicit COdrikDlg(ProgramContext& context, QWidget* parent = nullptr);

    ProgramContext& context() { return context_; }
    void SetConnected(bool connected);
    void ShowPage(Page page);
    Page currentPage() const { return currentPage_; }
    QList<QToolButton*> toolbarItems() const { return toolbarItems_; }

signals:
    void setupRequested();
    void downloadRequested();

private:
    void BuildToolbar();
    void BuildPages();
    void OpenHelp();
    void UpdateTitle();

    ProgramContext& context_;
    bool connected_ = false;
    Page currentPage_ = HomePage;
    QStackedWidget* pages_ = nullptr;
    QButtonGroup* pageButtons_ = nullptr;
    QList<QToolButton*> toolbarItems_;
};

}  // namespace odrik::gui
