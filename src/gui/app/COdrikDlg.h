#pragma once
#include <QDialog>
#include <QList>
#include <atomic>
#include <memory>

#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "core/device/HidDevice.h"
#include "core/device/HidMonitor.h"
#include "core/device/PresenceMonitor.h"
#include "core/device/TracingLink.h"
#include "core/session/ProgramContext.h"
#include "viewmodels/app/MainModel.h"

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace odrik::gui {

class DiagnosticPage;
class FuelEntryPage;
class ListPage;
class ReportRunner;
class TitleBar;
class TripLogPage;

// The program's single frame, without a system frame of its own: its title line with the device's
// state and the window buttons, the toolbar of seven items, and the page area, which shows one page
// at a time. Pages are created once and only hidden and shown, so each keeps its filters and rows.
// Dragging the window's background moves it; a double click there maximizes or restores it.
class COdrikDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { HomePage, TripLogPage, DiagnosticPage, ActivityLogPage, FuelEntryPage };

    // The pages open on `dates` (DateF values); without them on the remembered dates when they hold
    // a trip, else on today. `hid` is the HID transport
    // (hidapi when none is given).
    explicit COdrikDlg(ProgramContext& context, vm::DateRange dates = {}, QWidget* parent = nullptr,
                       std::unique_ptr<HidTransport> hid = nullptr);
    ~COdrikDlg() override;

    ProgramContext& context() { return context_; }
    vm::MainModel& model() { return model_; }
    DeviceLink& deviceLink() { return deviceLink_; }
    // A demo run: the title says so, and the logger is looked for on the ports Odrik.ini names only,
    // never on USB or HID (a real logger plugged in meanwhile is left alone). Before
    // StartPresenceMonitor.
    void SetDemo();
    // Starts looking for the logger once a second; the title follows its state.
    void StartPresenceMonitor();
    void SetConnected(bool connected);
    HidDevice& hidDevice() { return hid_; }
    // A HID interface came or went (from udev); the title follows the logger's.
    void OnHidEvent(const HidInterfaceEvent& event);
    void ShowPage(Page page);
    Page currentPage() const { return currentPage_; }
    QWidget* page(Page page) const;
    ListPage* homePage() const { return homePage_; }
    ReportRunner* reports() const { return reports_; }
    gui::TripLogPage* tripLogPage() const { return tripLogPage_; }
    gui::DiagnosticPage* diagnosticPage() const { return diagnosticPage_; }
    ListPage* activityLogPage() const { return activityLogPage_; }
    gui::FuelEntryPage* fuelEntryPage() const { return fuelEntryPage_; }
    QList<QToolButton*> toolbarItems() const { return toolbarItems_; }
    TitleBar* titleBar() const { return titleBar_; }
    QString titleLine() const;

    // Refills every page's filters from the program's lists (after a dialog changed them).
    void RefreshPageFilters() { model_.RefreshPageFilters(); }
    void ToggleMaximized();
    // The preferred size, within the screen's work area, centred there.
    void FitToScreen();
    // The trip pages' shared dates: each page shows them and searches again.
    void ShowDates(vm::DateRange dates);
    // The Setup page, modal; the pages' filters are refilled after its record dialogs.
    void OpenSetup();
    // Every page again in the unit system of the moment.
    void ShowUnits();
    bool isWindowMaximized() const { return maximized_; }
    // Every way of closing the window passes here; unsaved fill-ups are asked about first.
    void done(int result) override;

signals:
    void setupRequested();
    void downloadRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildHeader();
    QWidget* BuildFooter();
    void BuildToolbar(QWidget* header);
    void BuildPages();
    void ConnectPrintButtons();
    void ConnectSharedDates();
    void ShowTripPages();
    void OpenDownload();
    void OpenHelp();
    void UpdateTitle();
    void ShowTitle(const std::string& title, bool connected);
    void WatchHidInterfaces();
    Qt::Edges EdgesAt(const QPoint& position) const;

    ProgramContext& context_;
    vm::MainModel model_;
    // The one port and its link state, for the whole run; the monitor is stopped before they end.
    CSerialPort port_;
    std::unique_ptr<TracingLink> trace_;  // with Debug not 0: every frame, for support
    DeviceLink deviceLink_;
    std::unique_ptr<PresenceMonitor> presenceMonitor_;
    // The logger's HID interface; its arrival and removal reach the title as the serial state does,
    // the last event winning.
    std::unique_ptr<HidTransport> hidTransport_;
    HidDevice hid_;
    std::unique_ptr<HidMonitor> hidMonitor_;
    bool connected_ = false;
    std::atomic<bool> demo_ = false;  // read by the presence monitor's thread
    bool maximized_ = false;
    QRect normalGeometry_;
    Page currentPage_ = HomePage;
    TitleBar* titleBar_ = nullptr;
    QLabel* databaseState_ = nullptr;
    QLabel* deviceState_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    ListPage* homePage_ = nullptr;
    ReportRunner* reports_ = nullptr;
    gui::TripLogPage* tripLogPage_ = nullptr;
    gui::DiagnosticPage* diagnosticPage_ = nullptr;
    ListPage* activityLogPage_ = nullptr;
    gui::FuelEntryPage* fuelEntryPage_ = nullptr;
    QButtonGroup* pageButtons_ = nullptr;
    QList<QToolButton*> toolbarItems_;
};

}  // namespace odrik::gui
