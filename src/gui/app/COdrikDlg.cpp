#include "gui/app/COdrikDlg.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSizeGrip>
#include <QSocketNotifier>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "gui/app/DeviceJob.h"
#include "gui/app/TitleBar.h"
#include "gui/download/CGetTriplogDlg.h"
#include "gui/pages/CodeHistoryView.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/FuelEntryPage.h"
#include "gui/pages/MaintenanceLine.h"
#include "gui/pages/ScorecardChart.h"
#include "gui/pages/ScorecardPage.h"
#include "gui/pages/TripLogPage.h"
#include "gui/reports/ReportRunner.h"
#include "gui/setup/CSetupDlg.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripPlotDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/QtText.h"
#include "gui/widgets/TextTableView.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/PageDates.h"
#include "viewmodels/reports/ScorecardReport.h"
#include "viewmodels/reports/TripViewTexts.h"

namespace odrik::gui {
namespace {

constexpr int kDownloadMessage = 245;
constexpr int kScorecardMessage = 2700;
// The page area's insets in the window: the title line and toolbar above, a status line below.
constexpr int kPageInsetSide = 6;
constexpr int kPageInsetTop = 105;
constexpr int kPageInsetBottom = 50;
constexpr int kTitleBarHeight = 44;
// How close to the window's edge a press resizes instead of moving.
constexpr int kResizeBorder = 5;
constexpr QSize kPreferredSize(1280, 780);
constexpr QSize kMinimumSize(720, 480);

}  // namespace

COdrikDlg::COdrikDlg(ProgramContext& context, vm::DateRange dates, QWidget* parent, std::unique_ptr<HidTransport> hid)
    : QDialog(parent),
      context_(context),
      model_(context, vm::StartDates(context, dates)),
      device_(context.home().ConfigPath(),
              context.settings().Debug != 0 ? NewTracePath(context.home().TmpDir()) : std::string(), std::move(hid)) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMouseTracking(true);
    setMinimumSize(kMinimumSize);
    FitToScreen();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildHeader());
    BuildPages();
    auto* pageArea = new QHBoxLayout;
    pageArea->setContentsMargins(kPageInsetSide, 0, kPageInsetSide, 0);
    pageArea->addWidget(pages_);
    layout->addLayout(pageArea, 1);
    layout->addWidget(BuildFooter());
    connect(this, &COdrikDlg::setupRequested, this, &COdrikDlg::OpenSetup);
    // A page made later shows the filters of that moment.
    model_.filtersRefilled = [this] {
        for (ListPage* page : MadeListPages()) page->ShowFilters();
    };
    UpdateTitle();
}

COdrikDlg::~COdrikDlg() {
    device_.StopPresenceMonitor();
    // Device works whose dialogs were closed use the link: they end before it does.
    DeviceJob::WaitForAbandoned();
    // The pages show the view models' tables, which are members: the pages go first.
    delete pages_;
}

QWidget* COdrikDlg::BuildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("header"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(kPageInsetTop);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleBar_ = new TitleBar(header);
    titleBar_->setFixedHeight(kTitleBarHeight);
    layout->addWidget(titleBar_);
    connect(titleBar_, &TitleBar::minimizeClicked, this, &QWidget::showMinimized);
    connect(titleBar_, &TitleBar::maximizeClicked, this, &COdrikDlg::ToggleMaximized);
    connect(titleBar_, &TitleBar::closeClicked, this, &QDialog::reject);
    BuildToolbar(header);
    return header;
}

void COdrikDlg::BuildToolbar(QWidget* header) {
    auto* toolbar = new QWidget(header);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(kPageInsetSide + 4, 0, kPageInsetSide, 0);
    row->setSpacing(2);
    pageButtons_ = new QButtonGroup(this);
    pageButtons_->setExclusive(true);
    auto addItem = [&](const QString& text) {
        auto* item = new QToolButton(toolbar);
        item->setText(text);
        item->setObjectName(text);
        item->setAccessibleName(text);
        item->setToolButtonStyle(Qt::ToolButtonTextOnly);
        item->setFocusPolicy(Qt::StrongFocus);
        item->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        row->addWidget(item);
        toolbarItems_.append(item);
        return item;
    };
    auto addPageItem = [&](const QString& text, Page page) {
        auto* item = addItem(text);
        item->setCheckable(true);
        pageButtons_->addButton(item, page);
        connect(item, &QToolButton::clicked, this, [this, page] { ShowPage(page); });
    };
    addPageItem(MessageText(text::kHome), HomePage);
    addPageItem(MessageText(text::kTripLog), TripLogPage);
    addPageItem(MessageText(text::kDiagnostic), DiagnosticPage);
    connect(addItem(MessageText(text::kSetup)), &QToolButton::clicked, this, &COdrikDlg::setupRequested);
    addPageItem(MessageText(text::kFuelEntry), FuelEntryPage);
    addPageItem(MessageText(kScorecardMessage), ScorecardPage);
    connect(addItem(MessageText(kDownloadMessage)), &QToolButton::clicked, this, &COdrikDlg::downloadRequested);
    connect(this, &COdrikDlg::downloadRequested, this, &COdrikDlg::OpenDownload);
    connect(addItem(MessageText(text::kHelp)), &QToolButton::clicked, this, &COdrikDlg::OpenHelp);
    row->addStretch(1);
    header->layout()->addWidget(toolbar);
}

QWidget* COdrikDlg::BuildFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedHeight(kPageInsetBottom);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(kPageInsetSide + 10, 0, 0, 0);
    deviceState_ = new QLabel(footer);
    deviceState_->setObjectName(QStringLiteral("deviceState"));
    row->addWidget(deviceState_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    // Which trips the pages show: a fleet's PCs may share a server, or keep a file each.
    const QString where = QString::fromStdString(model_.DatabaseText());
    databaseState_ = new QLabel(where, footer);
    databaseState_->setObjectName(QStringLiteral("databaseState"));
    databaseState_->setAccessibleName(where);
    databaseState_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(databaseState_, 0, Qt::AlignVCenter);
    row->addWidget(new QSizeGrip(footer), 0, Qt::AlignBottom | Qt::AlignRight);
    return footer;
}

void COdrikDlg::BuildPages() {
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pageArea"));
    reports_ = new ReportRunner(context_, this);
    // The toolbar keeps its eight items; the Activity Log has a key of its own (and a button on the
    // Setup page).
    auto* activityLog = new QAction(MessageText(text::kActivityLog), this);
    activityLog->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    activityLog->setShortcutContext(Qt::WindowShortcut);
    connect(activityLog, &QAction::triggered, this, [this] { ShowPage(ActivityLogPage); });
    addAction(activityLog);
    ShowPage(HomePage);
}

void COdrikDlg::AddPage(Page page, QWidget* widget) {
    madePages_[page] = widget;
    pages_->addWidget(widget);
}

QWidget* COdrikDlg::MakePage(Page page) {
    if (madePages_[page]) return madePages_[page];
    // Each page's report of the rows it shows, under the dates its pickers show.
    const auto connectPrint = [this](ListPage* listPage, const vm::TextTable& rows,
                                     vm::Report (*build)(const vm::TextTable&, vm::DateRange)) {
        connect(listPage->filterBar(), &FilterBar::printRequested, this,
                [this, listPage, &rows, build] { reports_->Print(build(rows, listPage->filterBar()->Dates())); });
    };
    switch (page) {
        case HomePage:
            homePage_ = new ListPage(model_.home(), MessageText(text::kTripSummary), pages_);
            maintenanceLine_ = new MaintenanceLine(context_);
            homePage_->AddAboveList(maintenanceLine_);
            AddPage(page, homePage_);
            connectPrint(homePage_, model_.home().table(), vm::HomeReport);
            ConnectSharedDates(homePage_, &model_.home());
            break;
        case TripLogPage:
            tripLogPage_ = new gui::TripLogPage(model_.tripLog(), pages_);
            AddPage(page, tripLogPage_);
            connectPrint(tripLogPage_->listPage(), model_.tripLog().table(), vm::TripLogReport);
            ConnectTripLogPrints();
            ConnectSharedDates(tripLogPage_->listPage(), &model_.tripLog());
            break;
        case DiagnosticPage:
            diagnosticPage_ = new gui::DiagnosticPage(model_.diagnostic(), pages_);
            AddPage(page, diagnosticPage_);
            connectPrint(diagnosticPage_->listPage(), model_.diagnostic().table(), vm::DiagnosticSummaryReport);
            ConnectDiagnosticPrints();
            ConnectSharedDates(diagnosticPage_->listPage(), &model_.diagnostic());
            break;
        case ActivityLogPage:
            activityLogPage_ = new ListPage(model_.activityLog(), MessageText(text::kActivityLog), pages_);
            activityLogPage_->filterBar()->printButton()->setEnabled(false);  // the page has no report
            AddPage(page, activityLogPage_);
            break;
        case FuelEntryPage:
            fuelEntryPage_ = new gui::FuelEntryPage(model_.fuelEntry(), pages_);
            AddPage(page, fuelEntryPage_);
            connectPrint(fuelEntryPage_->listPage(), model_.fuelEntry().table(), vm::FuelEntriesReport);
            break;
        case ScorecardPage:
            model_.ScorecardShown();
            scorecardPage_ = new gui::ScorecardPage(model_.scorecard(), pages_);
            AddPage(page, scorecardPage_);
            ConnectScorecardPrint();
            break;
    }
    return madePages_[page];
}

QList<ListPage*> COdrikDlg::MadeListPages() const {
    QList<ListPage*> made;
    if (homePage_) made.append(homePage_);
    if (tripLogPage_) made.append(tripLogPage_->listPage());
    if (diagnosticPage_) made.append(diagnosticPage_->listPage());
    if (activityLogPage_) made.append(activityLogPage_);
    if (fuelEntryPage_) made.append(fuelEntryPage_->listPage());
    if (scorecardPage_) made.append(scorecardPage_->listPage());
    return made;
}

void COdrikDlg::ConnectSharedDates(ListPage* page, vm::ListPageModel* pageModel) {
    connect(page, &ListPage::searched, this, [this, page, pageModel] {
        const vm::FilterBarModel& filters = pageModel->filters();
        model_.ShareDates({filters.from, filters.to}, pageModel);
        ShowTripPages(page);
    });
    connect(page, &ListPage::latestRequested, this, [this, pageModel] {
        if (const auto latest = pageModel->LatestRange()) ShowDates(*latest);
    });
}

void COdrikDlg::ShowDates(vm::DateRange dates) {
    model_.ShareDates(dates);
    ShowTripPages();
}

void COdrikDlg::ShowTripPages(const ListPage* searched) {
    maintenanceLine_->Refresh();
    // A trip page made later shows the model's rows of that moment.
    for (ListPage* page : {homePage_, tripLogPage_ ? tripLogPage_->listPage() : nullptr,
                           diagnosticPage_ ? diagnosticPage_->listPage() : nullptr}) {
        if (!page || page == searched) continue;
        page->filterBar()->ShowDates();
        // A hidden page reads and shows its rows when it is shown.
        if (page->isVisible()) page->ShowRows();
    }
}

void COdrikDlg::ConnectDiagnosticPrints() {
    // The History view's report of the codes it shows.
    const auto codeHistoryReport = [this] {
        vm::CodeHistoryModel& history = diagnosticPage_->historyModel();
        return vm::CodeHistoryReport(history.table(), history.VehicleName());
    };
    connect(diagnosticPage_->history(), &CodeHistoryView::printRequested, this,
            [this, codeHistoryReport] { reports_->Print(codeHistoryReport()); });
    connect(diagnosticPage_->history(), &CodeHistoryView::saveRequested, this, [this, codeHistoryReport] {
        reports_->Save(codeHistoryReport(), QStringLiteral("Trouble Code History_"));
    });
}

void COdrikDlg::ConnectScorecardPrint() {
    // The scorecard's report carries its chart, pictured as it shows.
    connect(scorecardPage_->listPage()->filterBar(), &FilterBar::printRequested, this, [this] {
        const std::string picture = vm::ScorecardPicturePath(context_.home());
        const bool pictured = scorecardPage_->chart()->SavePicture(ToQt(picture));
        reports_->Print(vm::ScorecardReport(model_.scorecard(), pictured ? picture : std::string()));
    });
}

void COdrikDlg::ConnectTripLogPrints() {
    // The trip detail views' Save and Print, once the views are made.
    connect(tripLogPage_, &TripLogPage::detailViewMade, this, [this](CTripInfoDlg* detail) {
        // The trip detail report of the frame it shows.
        CTripReportDlg* tripReport = detail->report();
        connect(tripReport, &CTripReportDlg::exportRequested, this, [this, tripReport](bool print) {
            const vm::Report report = vm::TripReportReport(vm::TripReportTextsOf(tripReport->model()));
            if (print) {
                reports_->Print(report);
            } else {
                reports_->Save(report, QStringLiteral("Trip Detail Report View_"));
            }
        });
        // The trip plot, with the picture it has just written, once the plot is made.
        connect(detail, &CTripInfoDlg::tripPlotMade, this, [this](CTripPlotDlg* tripPlot) {
            const auto exportPlot = [this, tripPlot](bool print) {
                const vm::Report report = vm::TripPlotReport(vm::TripPlotTextsOf(tripPlot->model()));
                if (print) {
                    reports_->Print(report);
                } else {
                    reports_->Save(report, QStringLiteral("Trip Detail Plot View_"));
                }
            };
            connect(tripPlot, &CTripPlotDlg::saveRequested, this, [exportPlot] { exportPlot(false); });
            connect(tripPlot, &CTripPlotDlg::printRequested, this, [exportPlot] { exportPlot(true); });
        });
    });
}

QWidget* COdrikDlg::page(Page page) { return MakePage(page); }

gui::TripLogPage* COdrikDlg::tripLogPage() {
    MakePage(TripLogPage);
    return tripLogPage_;
}

gui::DiagnosticPage* COdrikDlg::diagnosticPage() {
    MakePage(DiagnosticPage);
    return diagnosticPage_;
}

ListPage* COdrikDlg::activityLogPage() {
    MakePage(ActivityLogPage);
    return activityLogPage_;
}

gui::FuelEntryPage* COdrikDlg::fuelEntryPage() {
    MakePage(FuelEntryPage);
    return fuelEntryPage_;
}

gui::ScorecardPage* COdrikDlg::scorecardPage() {
    MakePage(ScorecardPage);
    return scorecardPage_;
}

void COdrikDlg::StartPresenceMonitor() {
    // The monitor reports on its own thread; the title changes on the interface thread.
    device_.StartPresenceMonitor([this](bool connected) {
        QMetaObject::invokeMethod(
            this, [this, connected] { SetConnected(connected); }, Qt::QueuedConnection);
    });
    if (device_.configuredPortsOnly()) return;
    const int hidEvents = device_.WatchHidInterfaces();
    if (hidEvents < 0) return;
    // udev's events are read on the window's own event loop, never waited for.
    auto* notifier = new QSocketNotifier(hidEvents, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        if (const auto arrived = device_.ReadHidEvent()) ShowTitle(model_.HidTitle(*arrived), *arrived);
    });
}

void COdrikDlg::OnHidEvent(const HidInterfaceEvent& event) {
    if (const auto arrived = device_.ApplyHidEvent(event)) ShowTitle(model_.HidTitle(*arrived), *arrived);
}

void COdrikDlg::ShowPage(Page page) {
    currentPage_ = page;
    pages_->setCurrentWidget(MakePage(page));
    if (auto* button = pageButtons_->button(page)) button->setChecked(true);
}

void COdrikDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The keyboard starts in the page's list, not on the window's minimize button. The pages name no
    // focus proxy for this: a proxy stands before its page's filters in the Tab chain, and forward Tab
    // from the toolbar would jump past them to the list.
    if (!event->spontaneous()) {
        for (TextTableView* list : pages_->currentWidget()->findChildren<TextTableView*>()) {
            if (!list->isVisibleTo(pages_)) continue;
            list->setFocus();
            break;
        }
    }
}

void COdrikDlg::done(int result) {
    if (fuelEntryPage_ && !fuelEntryPage_->MayClose()) return;
    QDialog::done(result);
}

void COdrikDlg::OpenDownload() {
    // Modal; new vehicles and drivers, and saved trips, reach the pages' filters at once.
    auto* dialog = new CGetTriplogDlg(
        context_, device_.link(), [this] { RefreshPageFilters(); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The saved trips are what the user wants to see next, whatever dates the pages showed.
    connect(dialog, &CGetTriplogDlg::tripsSaved, this, &COdrikDlg::ShowDates);
    dialog->open();
}

void COdrikDlg::OpenHelp() {
    // Without a program for PDF files (or without the file) the desktop cannot open it: say where it is.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(ToQt(model_.HelpPath())))) {
        context_.reporter().ShowMessage(model_.HelpNotOpened());
    }
}

void COdrikDlg::SetConnected(bool connected) {
    connected_ = connected;
    UpdateTitle();
}

void COdrikDlg::SetDemo() {
    device_.SearchConfiguredPortsOnly();
    model_.SetDemo();
    UpdateTitle();
}

QString COdrikDlg::titleLine() const { return titleBar_->title(); }

void COdrikDlg::UpdateTitle() { ShowTitle(model_.Title(connected_), connected_); }

void COdrikDlg::ShowTitle(const std::string& text, bool connected) {
    const QString title = ToQt(text);
    setWindowTitle(title);
    titleBar_->SetTitle(title);
    deviceState_->setText(MessageText(connected ? 217 : 193));
    deviceState_->setProperty("connected", connected);
    // The style sheet colours the state by the property; it is read again only on a new polish.
    deviceState_->style()->unpolish(deviceState_);
    deviceState_->style()->polish(deviceState_);
}

void COdrikDlg::OpenSetup() {
    CSetupDlg setup(
        context_, device_.link(), [this] { RefreshPageFilters(); }, this);
    setup.showActivityLog = [this] { ShowPage(ActivityLogPage); };
    setup.hidDevice = &device_.hid();
    const int metric = context_.settings().Metric;
    setup.exec();
    if (context_.settings().Metric != metric) ShowUnits();
}

void COdrikDlg::ShowUnits() {
    model_.ShowUnits();
    for (ListPage* page : MadeListPages()) {
        if (!scorecardPage_ || page != scorecardPage_->listPage()) page->list()->Refresh();
    }
    if (fuelEntryPage_) fuelEntryPage_->ShowEconomy();
    if (scorecardPage_) scorecardPage_->ShowRows();
    if (tripLogPage_ && tripLogPage_->detailShown()) tripLogPage_->detailView()->ShowUnits();
}

void COdrikDlg::FitToScreen() {
    // The window's own title line holds its buttons: a window taller or wider than the screen's work
    // area would hide them (and Search and Print) below the panels or off the edge.
    const QScreen* current = screen();
    if (!current) {
        resize(kPreferredSize);
        return;
    }
    const QRect area = current->availableGeometry();
    const QSize size = kPreferredSize.boundedTo(area.size()).expandedTo(kMinimumSize.boundedTo(area.size()));
    setMinimumSize(kMinimumSize.boundedTo(area.size()));
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

void COdrikDlg::ToggleMaximized() {
    // The work area of the screen, not covering the desktop's panels; frameless windows are not
    // maximized by every window manager, so the window sets its geometry itself.
    if (!maximized_) {
        normalGeometry_ = geometry();
        if (QScreen* current = screen()) setGeometry(current->availableGeometry());
    } else {
        setGeometry(normalGeometry_);
    }
    maximized_ = !maximized_;
    titleBar_->SetMaximized(maximized_);
}

Qt::Edges COdrikDlg::EdgesAt(const QPoint& position) const {
    Qt::Edges edges;
    if (maximized_) return edges;
    if (position.x() < kResizeBorder) edges |= Qt::LeftEdge;
    if (position.x() >= width() - kResizeBorder) edges |= Qt::RightEdge;
    if (position.y() < kResizeBorder) edges |= Qt::TopEdge;
    if (position.y() >= height() - kResizeBorder) edges |= Qt::BottomEdge;
    return edges;
}

void COdrikDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !windowHandle()) return QDialog::mousePressEvent(event);
    // Through the window system, so that moving and resizing also work where a program may not
    // place its own window (Wayland).
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (edges) {
        windowHandle()->startSystemResize(edges);
    } else if (!maximized_) {
        windowHandle()->startSystemMove();
    }
    event->accept();
}

void COdrikDlg::mouseMoveEvent(QMouseEvent* event) {
    const Qt::Edges edges = EdgesAt(event->position().toPoint());
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        const bool falling = edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal || vertical) {
        setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    QDialog::mouseMoveEvent(event);
}

void COdrikDlg::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        ToggleMaximized();
        event->accept();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void COdrikDlg::keyPressEvent(QKeyEvent* event) {
    // The main window is no passing dialog: Escape does not close the program, and Enter acts in
    // the control that has the focus rather than pressing a default button.
    switch (event->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter: event->ignore(); return;
        default: QDialog::keyPressEvent(event);
    }
}

}  // namespace odrik::gui
