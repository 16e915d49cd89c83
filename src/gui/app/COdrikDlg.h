#pragma once
#include <QDialog>
#include <QList>
#include <memory>

#include "core/session/DeviceStack.h"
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
class MaintenanceLine;
class ReportRunner;
class ScorecardPage;
class TitleBar;
class TripLogPage;

// The program's single frame, without a system frame of its own: its title line with the device's
// state and the window buttons, the toolbar of eight items, and the page area, which shows one page
// at a time. Pages are created once, when first shown, and then only hidden and shown, so each keeps
// its filters and rows.
// Dragging the window's background moves it; a double click there maximizes or restores it.
class COdrikDlg : public QDialog {
    Q_OBJECT
public:
    enum Page { HomePage, TripLogPage, DiagnosticPage, ActivityLogPage, FuelEntryPage, ScorecardPage };

    // The pages open on `dates` (DateF values); without them on the remembered dates when they hold
    // a trip, else on today. `hid` is the HID transport
    // (hidapi when none is given).
    explicit COdrikDlg(ProgramContext& context, vm::DateRange dates = {}, QWidget* parent = nullptr,
                       std::unique_ptr<HidTransport> hid = nullptr);
    ~COdrikDlg() override;

    ProgramContext& context() { return context_; }
    vm::MainModel& model() { return model_; }
    DeviceLink& deviceLink() { return device_.link(); }
    // A demo run: the title says so, and the logger is looked for on the ports Odrik.ini names only,
    // never on USB or HID (a real logger plugged in meanwhile is left alone). Before
    // StartPresenceMonitor.
    void SetDemo();
    // Starts looking for the logger once a second; the title follows its state.
    void StartPresenceMonitor();
    void SetConnected(bool connected);
    HidDevice& hidDevice() { return device_.hid(); }
    // A HID interface came or went (from udev); the title follows the logger's.
    void OnHidEvent(const HidInterfaceEvent& event);
    void ShowPage(Page page);
    Page currentPage() const { return currentPage_; }
    // A page other than Home is made when it is first shown or asked for here.
    QWidget* page(Page page);
    ListPage* homePage() const { return homePage_; }
    MaintenanceLine* maintenanceLine() const { return maintenanceLine_; }
    ReportRunner* reports() const { return reports_; }
    gui::TripLogPage* tripLogPage();
    gui::DiagnosticPage* diagnosticPage();
    ListPage* activityLogPage();
    gui::FuelEntryPage* fuelEntryPage();
    gui::ScorecardPage* scorecardPage();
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
    // Makes `page` if it is not made yet, with its connections; a start builds only the page it shows.
    QWidget* MakePage(Page page);
    void AddPage(Page page, QWidget* widget);
    void ConnectTripLogPrints();
    void ConnectDiagnosticPrints();
    void ConnectScorecardPrint();
    void ConnectSharedDates(ListPage* page, vm::ListPageModel* pageModel);
    // The pages made so far.
    QList<ListPage*> MadeListPages() const;
    // The trip pages show the model's dates and rows; the page the user searched on shows them already.
    void ShowTripPages(const ListPage* searched = nullptr);
    void OpenDownload();
    void OpenHelp();
    void UpdateTitle();
    void ShowTitle(const std::string& title, bool connected);
    Qt::Edges EdgesAt(const QPoint& position) const;

    ProgramContext& context_;
    vm::MainModel model_;
    // The one port, its link state and the HID interface, for the whole run (traced with Debug not
    // 0). The HID interface's arrival and removal reach the title as the serial state does, the last
    // event winning.
    DeviceStack device_;
    bool connected_ = false;
    bool maximized_ = false;
    QRect normalGeometry_;
    Page currentPage_ = HomePage;
    TitleBar* titleBar_ = nullptr;
    QLabel* databaseState_ = nullptr;
    QLabel* deviceState_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* madePages_[ScorecardPage + 1] = {};
    ListPage* homePage_ = nullptr;
    MaintenanceLine* maintenanceLine_ = nullptr;
    ReportRunner* reports_ = nullptr;
    gui::TripLogPage* tripLogPage_ = nullptr;
    gui::DiagnosticPage* diagnosticPage_ = nullptr;
    ListPage* activityLogPage_ = nullptr;
    gui::FuelEntryPage* fuelEntryPage_ = nullptr;
    gui::ScorecardPage* scorecardPage_ = nullptr;
    QButtonGroup* pageButtons_ = nullptr;
    QList<QToolButton*> toolbarItems_;
};

}  // namespace odrik::gui
