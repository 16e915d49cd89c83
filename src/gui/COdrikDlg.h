#pragma once
#include <QDialog>
#include <QList>
#include <memory>

#include "core/session/ProgramContext.h"
#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/PresenceMonitor.h"
#include "core/device/TracingLink.h"

class QButtonGroup;
class QLabel;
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
    ~COdrikDlg() override;

    ProgramContext& context() { return context_; }
    DeviceLink& deviceLink() { return deviceLink_; }
    // Starts looking for the logger once a second; the title follows its state.
    void StartPresenceMonitor();
    void SetConnected(bool connected);
    void ShowPage(Page page);
    Page currentPage() const { return currentPage_; }
    QList<QToolButton*> toolbarItems() const { return toolbarItems_; }
    QString titleLine() const;

signals:
    void setupRequested();
    void downloadRequested();

private:
    void BuildToolbar();
    void BuildPages();
    void OpenHelp();
    void UpdateTitle();

    ProgramContext& context_;
    // The one port and its link state, for the whole run; the monitor is stopped before they end.
    CSerialPort port_;
    std::unique_ptr<TracingLink> trace_;  // with Debug not 0: every frame, for support
    DeviceLink deviceLink_;
    std::unique_ptr<PresenceMonitor> presenceMonitor_;
    bool connected_ = false;
    Page currentPage_ = HomePage;
    QLabel* titleLine_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QButtonGroup* pageButtons_ = nullptr;
    QList<QToolButton*> toolbarItems_;
};

}  // namespace odrik::gui
