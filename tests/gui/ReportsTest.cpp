// The pages' Print buttons: a print preview of the report over its template, saved from there as a
// workbook, a PDF or a CSV table, with a question before a file is replaced. With
// ODRIK_SCREENSHOT_DIR set, the preview is pictured there.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "gui/app/COdrikDlg.h"
#include "gui/pages/CDiagnosticInfoDlg.h"
#include "gui/pages/DiagnosticPage.h"
#include "gui/pages/FuelEntryPage.h"
#include "gui/pages/TripLogPage.h"
#include "gui/reports/ReportRunner.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "support/TestProgram.h"
#include "support/XlsxReading.h"

using namespace odrik;

namespace {

// A day in yyyymmdd form: both trips are stored on it and the window opens on the range from it to
// itself, so the workbook's B3 shows the same day on both sides.
constexpr int32_t kTripDay = 20240305;

// The window over two trips, with the shipped templates in its home folder.
struct ReportWindow {
    // The templates are copied before Start so the program finds them in its home; the two trips
    // then share kTripDay, so the window's one-day range covers both.
    ReportWindow() {
        namespace fs = std::filesystem;
        fs::create_directories(program.dir.File("style/report"));
        for (const auto& entry : fs::directory_iterator(test::TestEnv("ODRIK_SHARE_DIR") + "/style/report")) {
            // With default options copy_file fails when the target already exists, so this relies
            // on the home starting without these templates.
            fs::copy_file(entry.path(), program.dir.File("style/report/" + entry.path().filename().string()));
        }
        program.Start();
        program.StoreTrip(kTripDay, 3600, "Van", "VIN1");
        program.StoreTrip(kTripDay, 7200, "Van", "VIN1");
        window = std::make_unique<gui::COdrikDlg>(program.context, vm::DateRange{kTripDay, kTripDay});
        window->show();
    }
    // Declared before window, so members are destroyed in reverse: the window goes first, while
    // the program whose context it was given still exists.
    test::TestProgram program;
    std::unique_ptr<gui::COdrikDlg> window;
};

// Runs `inPreview` on the preview that `open` opens, then closes it; false when none opened.
bool WithPreview(gui::ReportRunner* runner, const std::function<void()>& open,
                 const std::function<void(QPrintPreviewDialog*)>& inPreview) {
    bool opened = false;
    auto connection = QObject::connect(runner, &gui::ReportRunner::previewOpened, [&](QDialog* dialog) {
        opened = true;
        // Deferred by a zero timer so the checks run once the preview's own event loop is turning;
        // with the dialog as context the call is dropped if it is destroyed first. inPreview is
        // captured by reference, so this relies on the timer firing before WithPreview returns.
        QTimer::singleShot(0, dialog, [dialog, &inPreview] {
            inPreview(qobject_cast<QPrintPreviewDialog*>(dialog));
            // Runs even when a QVERIFY inside inPreview failed, since that only returns from
            // inPreview, so a failing check still closes the preview and lets open() return.
            dialog->reject();
        });
    });
    open();
    // Disconnected so a later preview from the same runner cannot reach this handler's references
    // to opened and inPreview after the frame is gone.
    QObject::disconnect(connection);
    return opened;
}

void Picture(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    // Pending layout and paint events are handled first so the grab shows the finished widget.
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name);
}

}  // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    // The answers steer five saves in turn: home without a suffix becomes home.xlsx; the same name
    // again finds it existing and the one question is declined; nullopt stands for a cancelled
    // file dialog and asks nothing; the .pdf and .csv names are new, so questions ends at 1.
    void printShowsAPreviewThatSavesTheWorkbookAndAsksBeforeReplacing() {
        ReportWindow shown;
        gui::ReportRunner* runner = shown.window->reports();
        const QString path = QString::fromStdString(shown.program.dir.File("home"));
        std::optional<QString> answer = path;
        int questions = 0;
        bool replace = false;
        qsizetype offered = 0;
        // Replaces the file dialog: records how many file types it offers and returns answer as it
        // stands at each call, since it is captured by reference.
        runner->chooseFile = [&answer, &offered](QFileDialog& dialog) {
            offered = dialog.nameFilters().size();
            return answer;
        };
        // Counts each replace question and declines it while replace is false.
        runner->confirmReplace = [&](const QString&) {
            ++questions;
            return replace;
        };
        QAction* save = nullptr;
        const bool opened = WithPreview(
            runner, [&] { shown.window->homePage()->filterBar()->printButton()->click(); },
            [&](QPrintPreviewDialog* preview) {
                QVERIFY(preview);
                save = preview->findChild<QAction*>(QStringLiteral("saveReport"));
                QVERIFY(save);
                // Reached by Tab and named by its caption, as every control of the program.
                auto* toolbar = preview->findChild<QToolBar*>();
                // widgetForAction gives the button the toolbar made for the action, the control
                // that Tab and a screen reader reach.
                auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(save));
                QVERIFY(button);
                QVERIFY(button->focusPolicy() & Qt::TabFocus);
                QCOMPARE(button->accessibleName(), save->text());
                Picture(preview, QStringLiteral("report-preview.png"));
                save->trigger();  // writes home.xlsx
                replace = false;
                save->trigger();  // exists: asked, declined
                answer = std::nullopt;
                save->trigger();  // cancelled
                answer = path + QStringLiteral(".pdf");
                save->trigger();
                answer = path + QStringLiteral(".csv");
                save->trigger();
            });
        QVERIFY(opened);
        QCOMPARE(offered, qsizetype{3});  // a workbook, a PDF or a CSV table
        QCOMPARE(questions, 1);
        // Neither the declined replace nor the cancelled file dialog produced a message.
        QVERIFY(shown.program.reporter.messages.empty());
        const auto texts = test::XlsxCellTexts(shown.program.dir.File("home.xlsx"));
        QCOMPARE(texts.at("B3"), std::string("2024-03-05 - 2024-03-05"));
        QCOMPARE(texts.at("A7"), std::string("7.5L/100KM"));
        // rfind with position 0 only looks at the start, so this checks the file begins with the
        // PDF signature.
        QCOMPARE(test::ReadFile(shown.program.dir.File("home.pdf")).rfind("%PDF", 0), size_t{0});
        const std::string csv = test::ReadFile(shown.program.dir.File("home.csv"));
        QVERIFY(csv.rfind("Fuel Consumption,Distance,", 0) == 0);
        // A data row follows a CRLF line end and carries the same consumption text as the
        // workbook's A7.
        QVERIFY(csv.find("\r\n7.5L/100KM,20km,100km/h,") != std::string::npos);
    }

    // The pages are laid out on a worker: the window answers a click on Home meanwhile. The worker
    // waits until the click was handled, so the layout cannot have ended first.
    void theWindowAnswersWhileTheReportIsLaidOut() {
        // Trip Log is shown first so that the click on the first toolbar item, Home, is a visible
        // change of page.
        ReportWindow shown;
        gui::ReportRunner* runner = shown.window->reports();
        std::promise<void> clicked;
        const std::shared_future<void> released = clicked.get_future().share();
        // Runs on the worker and blocks it until clicked is set, at most 60 s; a shared_future is
        // used because std::function needs a copyable callable and a plain future is move-only.
        runner->beforeLayout = [released] { released.wait_for(std::chrono::seconds(60)); };
        shown.window->ShowPage(gui::COdrikDlg::TripLogPage);
        bool answered = false;
        bool duringLayout = false;
        bool progressShown = false;
        auto started = QObject::connect(runner, &gui::ReportRunner::layoutStarted, [&](QProgressDialog* progress) {
            progressShown = progress != nullptr;
            // Deferred to the window's event loop, which keeps running while the worker is
            // blocked; the click is handled there, then set_value releases the worker.
            QTimer::singleShot(0, shown.window.get(), [&, progress] {
                progress->show();
                Picture(progress, QStringLiteral("report-layout-progress.png"));
                QTest::mouseClick(shown.window->toolbarItems()[0], Qt::LeftButton);
                answered = shown.window->currentPage() == gui::COdrikDlg::HomePage;
                // True here: the worker cannot leave beforeLayout before set_value on the next
                // line.
                duringLayout = runner->LayingOut();
                clicked.set_value();
            });
        });
        const bool opened = WithPreview(
            runner, [&] { shown.window->tripLogPage()->listPage()->filterBar()->printButton()->click(); },
            [](QPrintPreviewDialog* preview) { QVERIFY(preview); });
        QObject::disconnect(started);
        QVERIFY(progressShown);
        QVERIFY(answered);
        QVERIFY(duringLayout);
        QVERIFY(opened);
        QVERIFY(!runner->LayingOut());
    }

    // Cancel in the progress dialog ends the layout: no preview, nothing said.
    void cancelDuringTheLayoutShowsNoPreview() {
        ReportWindow shown;
        gui::ReportRunner* runner = shown.window->reports();
        std::promise<void> cancelled;
        const std::shared_future<void> released = cancelled.get_future().share();
        // The same block as above: the worker waits in beforeLayout until cancelled is set, so the
        // Cancel click is handled before the layout could end.
        runner->beforeLayout = [released] { released.wait_for(std::chrono::seconds(60)); };
        auto started = QObject::connect(runner, &gui::ReportRunner::layoutStarted, [&](QProgressDialog* progress) {
            QTimer::singleShot(0, progress, [progress, &cancelled] {
                // The first push button found in the progress dialog is taken as its Cancel.
                auto* cancel = progress->findChild<QPushButton*>();
                QVERIFY(cancel);
                cancel->click();
                cancelled.set_value();
            });
        });
        const bool opened = WithPreview(
            runner, [&] { shown.window->homePage()->filterBar()->printButton()->click(); },
            [](QPrintPreviewDialog*) {});
        QObject::disconnect(started);
        QVERIFY(!opened);
        QVERIFY(shown.program.reporter.messages.empty());
    }

    void aMissingTemplateIsReportedAndTheWindowCarriesOn() {
        ReportWindow shown;
        // Removes the template the Trip Log report reads, after the constructor copied it.
        std::filesystem::remove(shown.program.dir.File("style/report/Trip Log Summary.txt"));
        const bool opened = WithPreview(
            shown.window->reports(),
            [&] { shown.window->tripLogPage()->listPage()->filterBar()->printButton()->click(); },
            [](QPrintPreviewDialog*) {});
        QVERIFY(!opened);
        QCOMPARE(shown.program.reporter.messages.size(), size_t{1});
        QVERIFY(shown.program.reporter.messages[0].text.find("Trip Log Summary.txt cannot be read") !=
                std::string::npos);
        QVERIFY(shown.window->isVisible());
    }

    void everyPagesPrintButtonAndTheDetailDialogsOpenAPreview() {
        ReportWindow shown;
        // The four pages with a filter bar; each Print must be enabled and open a preview through
        // the window's runner.
        const QList<gui::FilterBar*> bars = {shown.window->homePage()->filterBar(),
                                             shown.window->tripLogPage()->listPage()->filterBar(),
                                             shown.window->diagnosticPage()->listPage()->filterBar(),
                                             shown.window->fuelEntryPage()->listPage()->filterBar()};
        for (gui::FilterBar* bar : bars) {
            QVERIFY(bar->printButton()->isEnabled());
            QVERIFY(WithPreview(
                shown.window->reports(), [bar] { bar->printButton()->click(); },
                [](QPrintPreviewDialog* preview) { QVERIFY(preview); }));
        }
        // One default trip record with only its vehicle set is enough for the detail dialogs to
        // print.
        std::vector<TripRecord> trips(1);
        trips[0].Vehicle = "Van";
        // The diagnostic detail dialog has a runner of its own, so WithPreview watches
        // detail.reports() rather than the window's.
        gui::CDiagnosticInfoDlg detail(shown.program.context, trips, 0);
        QVERIFY(detail.printButton()->isEnabled());
        QVERIFY(WithPreview(
            detail.reports(), [&detail] { detail.printButton()->click(); },
            [](QPrintPreviewDialog* preview) { QVERIFY(preview); }));
        // The trip detail report's Print.
        gui::CTripReportDlg* report = shown.window->tripLogPage()->detailView()->report();
        report->Open(trips, 0);
        // The report dialog asks for printing through its exportRequested signal, and the preview
        // comes from the window's runner.
        QVERIFY(WithPreview(
            shown.window->reports(), [report] { emit report->exportRequested(true); },
            [](QPrintPreviewDialog* preview) { QVERIFY(preview); }));
        QVERIFY(shown.program.reporter.messages.empty());
    }
};

// Creates the application and runs every slot in order; the .moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(ReportsTest)
#include "ReportsTest.moc"
