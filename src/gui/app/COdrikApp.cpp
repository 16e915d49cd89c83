#include "gui/app/COdrikApp.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <cstring>
#include <string>
#include <thread>

#include "core/app/HomeFolder.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/app/ReportTemplateUpgrade.h"
#include "core/app/SingleInstance.h"
#include "core/base/TripEncodings.h"
#include "core/session/ProgramContext.h"
#include "gui/app/COdrikDlg.h"
#include "gui/app/DemoLogger.h"
#include "gui/app/GuiReporter.h"
#include "gui/app/ProgramStyle.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/MaintenanceLine.h"
#include "gui/pages/TripLogPage.h"
#include "gui/records/RecordsDlg.h"
#include "gui/setup/CSetupSysDlg.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "viewmodels/app/StartDetail.h"

namespace odrik::gui {

namespace {

// The value after `name` on the command line, or an empty text.
std::string Option(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return {};
}

// --from and --to (YYYY-MM-DD) set the dates the pages open on, --page (trip-log, diagnostic,
// fuel-entry, activity-log) the page shown first, or (setup, vehicles, maintenance, device-info once
// the logger is found) a dialog opened over the window, and --detail (readiness, trouble, freeze-frame)
// a tab of the diagnostic detail of the first trip with trouble codes (freeze frames), (history) the
// Diagnostic page's History tab, or (report, custom-pid) the Trip Log's first trip in the report view,
// with the Custom PID dialog over it: for a shortcut to a period, and for the screenshots of the
// documentation.
struct StartView {
    vm::DateRange dates;
    COdrikDlg::Page page = COdrikDlg::HomePage;
    std::string dialog;
    int detailTab = -1;
    std::string tripDetail;
};

void OpenTripDetail(COdrikDlg& window, const std::string& detail) {
    if (detail != "report" && detail != "custom-pid") return;
    window.ShowPage(COdrikDlg::TripLogPage);
    QTimer::singleShot(0, &window, [&window, detail] {
        window.tripLogPage()->OpenDetail();
        if (detail == "custom-pid") window.tripLogPage()->detailView()->report()->CustomPid();
    });
}

void OpenStartDialog(COdrikDlg& window, Reporter& reporter, const std::string& dialog) {
    if (dialog == "setup") {
        QTimer::singleShot(0, &window, [&window] { window.OpenSetup(); });
    } else if (dialog == "vehicles") {
        QTimer::singleShot(0, &window, [&window] {
            RunVehicleRecords(window.context(), &window);
            window.RefreshPageFilters();
        });
    } else if (dialog == "maintenance") {
        QTimer::singleShot(0, &window, [&window] { window.maintenanceLine()->OpenDialog(); });
    } else if (dialog == "device-info") {
        auto* waitForLogger = new QTimer(&window);
        QObject::connect(waitForLogger, &QTimer::timeout, &window, [&window, &reporter, waitForLogger] {
            if (!window.deviceLink().isConnected()) return;
            waitForLogger->deleteLater();
            waitForLogger->stop();
            CSetupSysDlg(window.deviceLink(), reporter, &window).exec();
        });
        waitForLogger->start(200);
    }
}

bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return true;
    }
    return false;
}

StartView StartViewOptions(int argc, char** argv) {
    StartView view;
    view.dates.from = DateTextToDateF(Option(argc, argv, "--from"));
    view.dates.to = DateTextToDateF(Option(argc, argv, "--to"));
    const std::string page = Option(argc, argv, "--page");
    const std::pair<const char*, COdrikDlg::Page> pages[] = {{"trip-log", COdrikDlg::TripLogPage},
                                                             {"diagnostic", COdrikDlg::DiagnosticPage},
                                                             {"fuel-entry", COdrikDlg::FuelEntryPage},
                                                             {"activity-log", COdrikDlg::ActivityLogPage},
                                                             {"scorecard", COdrikDlg::ScorecardPage}};
    for (const auto& [name, value] : pages) {
        if (page == name) view.page = value;
    }
    const std::string detail = Option(argc, argv, "--detail");
    const char* const tabs[] = {"readiness", "trouble", "freeze-frame"};
    for (int tab = 0; tab < 3; ++tab) {
        if (detail == tabs[tab]) view.detailTab = tab;
    }
    if (detail == "report" || detail == "custom-pid") view.tripDetail = detail;
    if (page == "setup" || page == "vehicles" || page == "maintenance" || page == "device-info") view.dialog = page;
    return view;
}

}  // namespace

int COdrikApp::Run(int argc, char** argv) {
    QApplication application(argc, argv);
    // Desktops match the window to its desktop entry (icon, name) by this ID, on Wayland only by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.odrik.Odrik"));
    ApplyProgramStyle();
    GuiReporter reporter;

    // A demo takes the lock before it makes its home afresh: the home of a demo running elsewhere
    // stays as it is.
    const bool demo = HasFlag(argc, argv, "--demo");
    SingleInstanceLock instanceLock;
    if (demo && instanceLock.EnsureSingleInstance()) {
        reporter.ShowMessage(Msg(205));
        return 1;
    }
    std::string error;
    DemoLogger demoLogger;
    const auto home = demo ? demoLogger.Start(error) : ResolveHomeFolder(Option(argc, argv, "--home"), error);
    if (!home) {
        reporter.ShowMessage(error);
        return 1;
    }
    const uint16_t languageId = GetLanguageId(home->ConfigPath());
    if (!LoadLanguageResources(*home, languageId, reporter)) return 1;
    // Qt's own dialogs (files, print preview, the buttons of a question) speak the catalogue's language.
    QTranslator qtTexts;
    const QString locale = QString::fromStdString(LocaleLanguageOfId(languageId));
    if (!Messages().TranslatedIds().empty() && !locale.isEmpty() &&
        qtTexts.load(QStringLiteral("qtbase_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts);
    }
    if (!demo && instanceLock.EnsureSingleInstance()) {
        reporter.ShowMessage(Msg(205));
        return 1;
    }
    UpgradeReportTemplates(*home, reporter);

    ProgramContext context(*home, reporter, Option(argc, argv, "--database"));
    // The window never waits for a lost server connection to be made again; the workers do.
    context.database().SetResponsiveThread(std::this_thread::get_id());
    context.Start();
    if (!context.DatabaseChosen()) return 1;  // said why; no other trips are shown in their place
    // A server that did not answer was reported with its reason; the window offers to try again
    // rather than show some other, local trips.
    while (context.databaseChoice().engine == SqlEngineKind::PostgreSQL &&
           !context.database().IsOpen(DbConnection::Trip)) {
        const auto answer = QMessageBox::question(nullptr, QString::fromStdString(context.settings().company),
                                                  QString::fromStdString(Msg(2605)),
                                                  QMessageBox::Retry | QMessageBox::Close, QMessageBox::Retry);
        if (answer != QMessageBox::Retry) return 1;
        // The loop asks again while it stays closed; the database reported why.
        static_cast<void>(context.RetryTripDatabase());
    }
    // Without its trip database the window could only repeat the error on every page: it was said
    // once at start-up, and the program ends.
    if (!context.database().IsOpen(DbConnection::Trip)) return 1;
    const StartView view = StartViewOptions(argc, argv);
    COdrikDlg window(context, view.dates);
    window.ShowPage(view.page);
    reporter.SetOwner(&window);
    if (demo) window.SetDemo();
    window.StartPresenceMonitor();
    if (view.detailTab >= 0) {
        window.ShowPage(COdrikDlg::DiagnosticPage);
        // The first trip that has something to show on that tab.
        QTimer::singleShot(0, &window, [&window, tab = view.detailTab] {
            const size_t row = vm::FirstTripWithDetail(window.model().diagnostic().trips(), vm::DetailTab(tab));
            window.diagnosticPage()->OpenDetail(row, tab);
        });
    }
    if (Option(argc, argv, "--detail") == "history") {
        window.ShowPage(COdrikDlg::DiagnosticPage);
        window.diagnosticPage()->ShowHistory();
    }
    OpenTripDetail(window, view.tripDetail);
    OpenStartDialog(window, reporter, view.dialog);
    window.exec();
    return 0;
}

}  // namespace odrik::gui
