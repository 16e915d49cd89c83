/*
 * Builds a program holding two imported trips and drives the trip plot dialog through its widgets
 * as a user would. PlotProgram supplies the trips, and the helpers pick combo entries, move the
 * pointer and count coloured pixels. Each slot then checks the dialog's chart model, the layout
 * that vm::LayOutPlot derives from it, and the grabbed picture. The slots cover stacked and merged
 * bands, a trip that lacks a chosen PID, keyboard cursor moves, the BMP written by Save, the Plot
 * tab inside the trip info page, and the focus order of the named controls. Each slot builds its
 * own PlotProgram, so no state carries from one slot to the next.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "FlashImage.h"
#include "RandomTrips.h"
#include "core/database/ReportQueries.h"
#include "core/session/DownloadSession.h"
#include "gui/views/CTripInfoDlg.h"
#include "gui/views/CTripPlotDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/CGraph.h"
#include "support/TestProgram.h"
#include "viewmodels/views/PlotGeometry.h"

using namespace odrik;

namespace {

// Choose fails when findText finds nothing, so these must match the catalogue's entry texts
// exactly.
const QString kCoolant = QStringLiteral("Engine coolant temperature");
const QString kSpeed = QStringLiteral("Vehicle speed");

// A program with the shipped catalogue holding two simulated trips, imported as a user would from a
// trip file: a realistic drive logging the simulator's usual PIDs, and a short one logging only
// engine and vehicle speed.
struct PlotProgram {
    // Each early return skips the final query and leaves trips empty, so a failed setup step
    // surfaces as the size checks in the tests.
    PlotProgram() {
        // The catalogue is copied into the program's own folder before Start, so it is already in
        // place when the program starts.
        std::filesystem::create_directories(program.dir.File("data"));
        std::filesystem::copy_file(test::TestEnv("ODRIK_SHARE_DIR") + "/data/ENGLISH.dat",
                                   program.dir.File("data/ENGLISH.dat"));
        program.Start();
        sim::FlashImage flash;
        // The first trip comes from the simulator's generator; the second is built by hand below.
        flash.AddTrip(sim::GenerateTrips(1, 11).front());
        std::vector<int> speeds;
        speeds.reserve(90);
        // The speeds climb 0, 2, …, 88 for j < 45, then fall from 90 at j = 45 to 2 at j = 89.
        // That makes 90 samples, which is why the short trip reads 90/90 and its sample 41 reads
        // 82.
        for (int j = 0; j < 90; ++j) speeds.push_back(j < 45 ? j * 2 : 180 - j * 2);
        flash.AddTrip(sim::TripBuilder().Start({2024, 3, 9, 9, 0, 0}).Pids({0x0C, 0x0D}).Speeds(speeds).End());
        const std::string file = program.dir.File("trips.dat");
        std::string error;
        // A failed write returns before the import, so no trips are stored.
        if (!flash.WriteTripFile(file, error)) return;
        ProgramContext& context = program.context;
        DownloadSession session({context.database(), context.pids(), context.settings(), context.reporter()});
        if (!session.ImportFile(file)) return;
        // Each session step is awaited with WaitUntilSettled, so the database holds both trips
        // before QueryTrips runs.
        session.WaitUntilSettled();
        session.FinishIdentification();
        if (!session.Save()) return;
        session.WaitUntilSettled();
        // A failed read leaves no trips, which each test then finds missing.
        static_cast<void>(QueryTrips(context.database(), trips, "", "", "", 19000101, 21001231));
    }

    // Declared before trips and so constructed first; the constructor body relies on its dir
    // existing.
    test::TestProgram program;
    // Filled in query order; the tests treat index 0 as the generated trip and index 1 as the
    // short one.
    std::vector<TripRecord> trips;
};

// Returns -1 when the text is not in the list.
int Entry(QComboBox* box, const QString& text) { return box->findText(text); }

// A failing QVERIFY2 returns only from this helper, so the calling test carries on after the
// failure has been recorded.
void Choose(QComboBox* box, const QString& text) {
    const int entry = Entry(box, text);
    QVERIFY2(entry >= 0, qPrintable(text));
    box->setCurrentIndex(entry);
    // setCurrentIndex alone does not emit activated, so it is emitted here for the dialog to see a
    // user's pick.
    emit box->activated(entry);
}

// How many pixels of this colour the picture has above and below the middle of its plot area.
std::pair<int, int> ColourPixels(const QImage& picture, const vm::PlotRect& area, QColor colour) {
    // Rows with y < middle count as above; the middle row and the rows after it count as below.
    // For example, t = 10 and b = 20 give middle 15: rows 10–14 count above and rows 15–20 count
    // below.
    int above = 0;
    int below = 0;
    const int middle = (area.t + area.b) / 2;
    for (int y = area.t; y <= area.b; ++y) {
        for (int x = area.l; x <= area.r; ++x) {
            // The match is exact, so blended edge pixels of another shade are not counted.
            if (picture.pixelColor(x, y) == colour) ++(y < middle ? above : below);
        }
    }
    return {above, below};
}

// sendEvent delivers synchronously, so whatever the widget does on hover is done before the next
// grab.
void PointAt(QWidget* widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Does nothing unless ODRIK_SCREENSHOT_DIR is set, so ordinary runs write no files.
void Screenshot(QWidget* window, const char* name) {
    const QString folder = qEnvironmentVariable("ODRIK_SCREENSHOT_DIR");
    if (!folder.isEmpty()) window->grab().save(folder + "/" + name);
}

}  // namespace

class TripPlotTest : public QObject {
    Q_OBJECT

private slots:
    void stackedBandsMergeAndATripWithoutThePid() {
        PlotProgram home;
        // Guards the later trips[0] and trips[1] uses against a failed setup.
        QCOMPARE(home.trips.size(), size_t{2});
        gui::CTripPlotDlg view(home.program.context);
        view.resize(1180, 660);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Open(home.trips, 0);
        auto* pid1 = view.findChild<QComboBox*>("PID1");
        auto* pid2 = view.findChild<QComboBox*>("PID2");
        auto* trip = view.findChild<QComboBox*>("Trip");
        // Freshly opened, no PID is chosen and the position label reads count/count, as 90/90 does
        // for the short trip.
        QCOMPARE(pid1->currentText(), QString());
        QVERIFY(view.model().chart().visible().empty());
        const QString samples = QString::number(home.trips[0].samples.size());
        QCOMPARE(view.findChild<QLabel*>("position")->text(), samples + "/" + samples);

        Choose(pid1, kCoolant);
        Choose(pid2, kSpeed);
        const vm::PlotChart& chart = view.model().chart();
        // Points the mouse at the graph before grabbing, so the picture is taken with the pointer
        // over the chart.
        PointAt(view.graph(), {view.graph()->width() / 2, view.graph()->height() / 3});
        QImage picture = view.graph()->grab().toImage();
        // The layout is recomputed from the same chart model to find the area and bands the
        // picture is checked against.
        vm::PlotLayout layout = vm::LayOutPlot(chart);
        QCOMPARE(layout.bands.size(), size_t{2});
        // Two stacked bands are split by exactly one separator.
        QCOMPARE(layout.separators.size(), size_t{1});
        // The coolant's line lies in the upper band, the speed's in the lower one.
        const auto coolant = ColourPixels(picture, layout.area, QColor(96, 253, 219));
        const auto speed = ColourPixels(picture, layout.area, QColor(0, 245, 0));
        QVERIFY(coolant.first > 100);
        QVERIFY(speed.second > 100);
        // In the stacked layout the speed, on PID2, draws nothing in the upper half of the area.
        QCOMPARE(speed.first, 0);
        Screenshot(&view, "trip-plot-stacked.png");

        view.findChild<QCheckBox*>("Merge")->click();
        picture = view.graph()->grab().toImage();
        layout = vm::LayOutPlot(chart);
        QCOMPARE(layout.bands.size(), size_t{2});
        QVERIFY(layout.separators.empty());
        // Merged, the second band starts at the top of the area, and the first band gives up its
        // value axis.
        QCOMPARE(layout.bands[1].top, layout.area.t);
        QVERIFY(!layout.bands[0].valueAxis);
        QVERIFY(ColourPixels(picture, layout.area, QColor(0, 245, 0)).first > 0);  // speed across the whole area
        PointAt(view.graph(), {view.graph()->width() * 2 / 3, view.graph()->height() / 2});
        Screenshot(&view, "trip-plot-merged.png");

        // The short trip logged no coolant: the list shows its empty entry and only the speed is drawn.
        emit trip->activated(1);
        // Index 0 is the empty entry, since the short trip lacks coolant; the list then holds only
        // the empty entry and the two PIDs that trip logged.
        QCOMPARE(pid1->currentIndex(), 0);
        QCOMPARE(pid1->count(), 3);  // empty, engine speed, vehicle speed
        // Only series 1, the speed, stays visible.
        QCOMPARE(chart.visible(), std::vector<int>{1});
        QCOMPARE(view.findChild<QLabel*>("position")->text(), QStringLiteral("90/90"));
        emit trip->activated(0);
        // Going back to trip 0 restores the coolant choice, so the choice survives a trip change.
        QCOMPARE(pid1->currentText(), kCoolant);
        QCOMPARE(chart.visible(), (std::vector<int>{0, 1}));
    }

    // No parameter chosen: a hint, not a black field. Chosen: the chart takes the focus, its cursor
    // moves with the arrow keys (Home and End to the ends), is visible on the black background, and
    // the read-out follows it; merged, each series names its range.
    void theChartHintsWhenEmptyAndItsCursorMovesByKeys() {
        PlotProgram home;
        gui::CTripPlotDlg view(home.program.context);
        view.resize(1000, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Trip 1 is the short hand-built trip, whose speeds the read-out check relies on.
        view.Open(home.trips, 1);
        gui::CGraph* graph = view.graph();
        QImage picture = graph->grab().toImage();
        // A corner pixel that is not black shows that the empty chart paints its hint rather than
        // a plain black field.
        QVERIFY(picture.pixelColor(5, 5) != QColor(Qt::black));
        Screenshot(&view, "trip-plot-empty.png");
        QCOMPARE(vm::EmptyPlotHint(), std::string("Choose up to four parameters above"));

        Choose(view.findChild<QComboBox*>("PID1"), kSpeed);
        const vm::PlotChart& chart = view.model().chart();
        QVERIFY(graph->focusPolicy() & Qt::TabFocus);
        graph->setFocus();
        QTest::keyClick(graph, Qt::Key_End);
        // End moves the cursor to count() - 1 and Home moves it to 0.
        QCOMPARE(chart.cursorIndex(), chart.count() - 1);
        QTest::keyClick(graph, Qt::Key_Home);
        QCOMPARE(chart.cursorIndex(), 0);
        QTest::keyClick(graph, Qt::Key_Right);
        QTest::keyClick(graph, Qt::Key_Right);
        QTest::keyClick(graph, Qt::Key_Left);
        QCOMPARE(chart.cursorIndex(), 1);
        for (int i = 0; i < 40; ++i) QTest::keyClick(graph, Qt::Key_Right);
        // Right, Right, Left leaves the cursor at 1; forty more Right presses bring it to 41.
        QCOMPARE(chart.cursorIndex(), 41);
        const vm::PlotLayout layout = vm::LayOutPlot(chart);
        QVERIFY(vm::CursorLineShown(chart, layout.area));
        const std::vector<vm::ReadoutLine> readout = vm::ReadoutOf(chart, layout.bands.front(), layout.area);
        QVERIFY(!readout.empty());
        // The trip's speeds climb by 2 km/h a sample: at sample 41 the read-out says 82.
        QVERIFY2(readout.back().text.rfind("82", 0) == 0, readout.back().text.c_str());
        picture = graph->grab().toImage();
        // The pixel is sampled 7 px below the area's middle on the cursor's column; a lightness
        // above 120 means the line stands out from the black background.
        const QColor cursor = picture.pixelColor(chart.cursor().x, (layout.area.t + layout.area.b) / 2 + 7);
        QVERIFY2(cursor.lightness() > 120, qPrintable(cursor.name()));

        Choose(view.findChild<QComboBox*>("PID2"), QStringLiteral("Engine speed"));
        view.findChild<QCheckBox*>("Merge")->click();
        const std::vector<vm::LegendLine> legend = vm::MergedLegend(chart, vm::LayOutPlot(chart).area);
        QCOMPARE(legend.size(), size_t{2});
        // PID1 is the vehicle speed, so the first legend line ends in its unit.
        QVERIFY2(QString::fromStdString(legend[0].text).endsWith(" km/h"), legend[0].text.c_str());
    }

    void saveImageWritesTheBmpHeaderAndThePicture() {
        PlotProgram home;
        gui::CTripPlotDlg view(home.program.context);
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Open(home.trips, 0);
        Choose(view.findChild<QComboBox*>("PID1"), kSpeed);
        QSignalSpy saved(&view, &gui::CTripPlotDlg::saveRequested);
        view.findChild<QPushButton*>("Save")->click();
        QCOMPARE(saved.count(), 1);

        const std::string path = home.program.dir.File("tmp/plot.bmp");
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Reads a little-endian 32-bit field, as BMP stores its integers.
        const auto u32 = [&](size_t at) {
            return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
                   uint32_t{bytes[at + 3]} << 24;
        };
        const int width = view.graph()->width();
        const int height = view.graph()->height();
        // BMP rows are padded to 4 bytes. For a width of 5: 5 × 24 = 120, plus 31 is 151, divided
        // by 32 is 4, times 4 is 16 bytes — 15 bytes of pixels plus 1 byte of padding.
        const uint32_t rowSize = (static_cast<uint32_t>(width) * 24 + 31) / 32 * 4;
        // The 54 bytes are a 14-byte file header followed by a 40-byte info header.
        QVERIFY(bytes.size() > 54);
        QCOMPARE(bytes[0], uint8_t{'B'});
        QCOMPARE(bytes[1], uint8_t{'M'});
        // The file size field must equal the header plus padded rows, and the real length must
        // match it.
        QCOMPARE(u32(2), 54 + rowSize * static_cast<uint32_t>(height));
        QCOMPARE(bytes.size(), size_t{u32(2)});
        QCOMPARE(u32(6), 0u);
        QCOMPARE(u32(10), 54u);
        QCOMPARE(u32(14), 40u);
        QCOMPARE(u32(18), static_cast<uint32_t>(width));
        // A positive height means the rows are stored bottom-up.
        QCOMPARE(u32(22), static_cast<uint32_t>(height));
        QCOMPARE(bytes[26] | bytes[27] << 8, 1);
        QCOMPARE(bytes[28] | bytes[29] << 8, 24);
        // Six zero fields from offset 30: compression, image size, both resolutions and both
        // colour counts.
        for (size_t at = 30; at < 54; at += 4) QCOMPARE(u32(at), 0u);

        const QImage picture(QString::fromStdString(path));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), view.graph()->size());
        const vm::PlotRect area = view.model().chart().plotArea();
        // The top-left corner lies outside the plot area, so it shows the black background.
        QCOMPARE(picture.pixelColor(1, 1), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(area.l, (area.t + area.b) / 2), QColor(0, 88, 0));  // the frame
        // The saved file must match the live widget pixel for pixel once both are in the same
        // format.
        QCOMPARE(picture, view.graph()->grab().toImage().convertToFormat(picture.format()));

        QSignalSpy back(&view, &gui::CTripPlotDlg::back);
        view.findChild<QPushButton*>("Print")->click();
        QCOMPARE(back.count(), 1);
    }

    // The detail page's Plot tab shows the report's trip; a trip chosen on the plot is the report's
    // when its tab comes back; a deletion on the plot tells the page.
    void plotTabFollowsTheReportAndLeadsItBack() {
        PlotProgram home;
        gui::CTripInfoDlg page(home.program.context);
        // The page opens on trip 1, which the Plot tab must pick up.
        page.Open(home.trips, 1);
        // The plot is made when its tab is first shown, on the trip the report shows.
        QVERIFY(!page.findChild<gui::CTripPlotDlg*>());
        QSignalSpy made(&page, &gui::CTripInfoDlg::tripPlotMade);
        page.tabs()->setCurrentIndex(gui::CTripInfoDlg::kPlotTab);
        auto* plot = qobject_cast<gui::CTripPlotDlg*>(page.tabs()->widget(gui::CTripInfoDlg::kPlotTab));
        QVERIFY(plot);
        QCOMPARE(made.count(), 1);
        QCOMPARE(page.tabs()->currentWidget(), plot);
        // The plot is made on the report's trip, index 1.
        QCOMPARE(plot->model().tripIndex(), std::optional<size_t>(1));
        emit plot->findChild<QComboBox*>("Trip")->activated(0);
        page.tabs()->setCurrentIndex(gui::CTripInfoDlg::kReportTab);
        // A trip chosen on the plot becomes the report's trip when the Report tab returns.
        QCOMPARE(page.report()->model().tripIndex(), std::optional<size_t>(0));
        QSignalSpy changed(&page, &gui::CTripInfoDlg::tripsChanged);
        page.tabs()->setCurrentIndex(gui::CTripInfoDlg::kPlotTab);
        plot->findChild<QPushButton*>("Delete")->click();
        QCOMPARE(changed.count(), 1);
        // The caller's own vector shrinks to one entry, so the page and the plot work on
        // home.trips itself.
        QCOMPARE(home.trips.size(), size_t{1});
    }

    void everyControlIsNamedAndInReadingOrder() {
        PlotProgram home;
        gui::CTripPlotDlg view(home.program.context);
        view.Open(home.trips, 0);
        const QStringList expected = {"Trip",    "PID1",  "PID2",   "PID3",  "PID4", "ZoomIn", "ZoomOut",
                                      "Restore", "Save",  "Delete", "Print", "DTC",  "chart",  "Back",
                                      "Play",    "Front", "slider", "Step",  "Merge"};
        QStringList order;
        // The walk starts at the Trip box and takes expected.size() steps along the focus chain.
        QWidget* widget = view.findChild<QComboBox*>("Trip");
        for (int k = 0; k < expected.size(); ++k) {
            order << widget->objectName();
            // Each control needs either an accessible name or a non-empty text property.
            QVERIFY2(!widget->accessibleName().isEmpty() || !widget->property("text").toString().isEmpty(),
                     qPrintable(widget->objectName()));
            // Unfocusable, disabled and unnamed widgets are skipped, so only the named controls
            // are compared with expected.
            do widget = widget->nextInFocusChain();
            while (widget->focusPolicy() == Qt::NoFocus || !widget->isEnabled() || widget->objectName().isEmpty());
        }
        QCOMPARE(order, expected);
    }
};

QTEST_MAIN(TripPlotTest)
#include "TripPlotTest.moc"
