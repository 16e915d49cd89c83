#include <QChart>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "core/reports/ReportSheet.h"
#include "gui/app/COdrikDlg.h"
#include "gui/pages/ScorecardChart.h"
#include "gui/pages/ScorecardPage.h"
#include "gui/widgets/FilterBar.h"
#include "gui/widgets/ListPage.h"
#include "gui/widgets/TextTableView.h"
#include "support/TestProgram.h"
#include "viewmodels/reports/ScorecardReport.h"

using namespace odrik;

namespace {

constexpr int32_t kDay = 20240305;

QString Cell(QAbstractItemModel* model, int row, int column) {
    return model->index(row, column).data(Qt::AccessibleTextRole).toString();
}

}  // namespace

class ScorecardPageTest : public QObject {
    Q_OBJECT
private slots:
    // Anna's two trips of 10 km and 10 minutes each carry over an hour of idling apiece (a stored
    // figure beyond the driving time): the score is clamped at 0, a G.
    void ranksByDriverOrVehicleWithTheTrendAndTheReportOfTheRowsShown() {
        test::TestProgram program;
        program.Start();
        program.StoreTrip(kDay, 3600, "Van", "VIN1");
        program.StoreTrip(kDay, 7200, "Pickup", "VIN2");
        gui::COdrikDlg window(program.context, {kDay, kDay});
        window.ShowPage(gui::COdrikDlg::ScorecardPage);
        window.show();
        gui::ScorecardPage* page = window.scorecardPage();
        QAbstractItemModel* rows = page->listPage()->list()->model();
        QCOMPARE(rows->rowCount(), 1);
        QCOMPARE(Cell(rows, 0, 0), QStringLiteral("Anna"));
        QCOMPARE(Cell(rows, 0, 8), QStringLiteral("620.8"));
        QCOMPARE(Cell(rows, 0, 12), QStringLiteral("G"));  // the letter, whatever the colour
        QCOMPARE(page->byBox()->accessibleName(), QStringLiteral("By"));
        QVERIFY(page->linesLabel()->text().contains(QStringLiteral("no score under 10 km")));
        QCOMPARE(page->chart()->chart()->title(), QStringLiteral("Last 12 months: Anna"));

        // Another grouping searches again at once; equal scores by name; the chart follows the row.
        page->byBox()->setCurrentIndex(1);
        QCOMPARE(rows->rowCount(), 2);
        QCOMPARE(Cell(rows, 0, 0), QStringLiteral("Pickup"));
        QCOMPARE(Cell(rows, 1, 0), QStringLiteral("Van"));
        QCOMPARE(page->chart()->chart()->title(), QStringLiteral("Last 12 months: Pickup"));
        page->listPage()->list()->selectRow(1);
        QCOMPARE(page->chart()->chart()->title(), QStringLiteral("Last 12 months: Van"));
        QCOMPARE(page->chart()->chart()->series().size(), 3);  // a vehicle's fuel too

        // The report: its rows as the list shows them, the lines under them, the chart's picture.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("scorecard.png"));
        QVERIFY(page->chart()->SavePicture(picture));
        const vm::Report report = vm::ScorecardReport(window.model().scorecard(), picture.toStdString());
        QCOMPARE(QString::fromStdString(report.cells.Text({4, 2})), QStringLiteral("Vehicle"));
        QCOMPARE(QString::fromStdString(report.cells.Text({6, 13})), QStringLiteral("Grade"));
        QCOMPARE(QString::fromStdString(report.cells.Text({8, 1})), QStringLiteral("Van"));
        QVERIFY(report.cells.IsNumber({8, 2}));
        QVERIFY(QString::fromStdString(report.cells.Text({10, 1})).startsWith(QStringLiteral("Score = 100")));
        QVERIFY(report.cells.picture());
    }
};

QTEST_MAIN(ScorecardPageTest)
#include "ScorecardPageTest.moc"
