#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QtTest>

#include "gui/app/ProgramStyle.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"

using namespace odrik;

namespace {

// A column's texts from the top of the list down, as the view shows them.
QStringList Shown(const gui::TextTableView& view, int column) {
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

}  // namespace

class TextTableModelTest : public QObject {
    Q_OBJECT
private slots:
    // The model checker follows every change the way the pages make them: rows replaced, emptied,
    // and the columns given once.
    void passesTheModelCheckerThroughResets() {
        vm::TextTable table;
        gui::TextTableModel model(table);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        table.columns = {{"  ID ", 0}, {"Trip ", 40}, {"VIN", 100}};
        model.Reset();
        QCOMPARE(model.columnCount(), 3);
        table.AddRow({"7", "1", "VIN1"});
        table.AddRow({"9", "2", ""}, vm::RowShade::Muted);
        model.Reset();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("2"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ID"));
        QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(), QStringLiteral("Trip"));
        QVERIFY(!model.data(model.index(0, 2), Qt::BackgroundRole).isValid());
        QCOMPARE(model.data(model.index(1, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(240, 240, 240));
        table.ClearRows();
        // Until the reset the views keep the rows they know, and read nothing past the table.
        QCOMPARE(model.rowCount(), 2);
        QVERIFY(!model.data(model.index(1, 1)).isValid());
        model.Reset();
        QCOMPARE(model.rowCount(), 0);
    }

    // Rows appended, changed in place and removed reach the views as just that, so a view keeps its
    // selection, also while sorted; the checker follows the model and the sorted list through it all.
    void refreshKeepsTheSelectionThroughInsertsChangesAndRemoves() {
        vm::TextTable table;
        table.columns = {{"Trip", 40}, {"Time", 80}, {"Driver", 80}};
        table.checkable = true;
        gui::TextTableView view(table, QStringLiteral("Trips"));
        using Tester = QAbstractItemModelTester;
        Tester modelTester(view.textModel(), Tester::FailureReportingMode::QtTest);
        Tester sortTester(view.model(), Tester::FailureReportingMode::QtTest);
        QSignalSpy resets(view.textModel(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(view.textModel(), &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(view.textModel(), &QAbstractItemModel::rowsRemoved);

        table.AddRow({"9", "00:09:59", "Ann"});
        table.AddRow({"10", "00:10:00", "Bob"});
        view.Refresh();
        QCOMPARE(inserted.count(), 1);
        view.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(Shown(view, 0), (QStringList{"10", "9"}));
        view.SelectTableRow(0);
        QCOMPARE(view.currentIndex().row(), 1);

        table.AddRow({"1", "00:00:05", "Cy"});
        table.AddRow({"100", "01:00:00", "Dee"}, vm::RowShade::Muted);
        view.Refresh();
        QCOMPARE(Shown(view, 0), (QStringList{"100", "10", "9", "1"}));
        QCOMPARE(view.SelectedRows(), std::vector<size_t>{0});
        QCOMPARE(view.CurrentRow(), std::optional<size_t>(0));

        table.rows[0][2] = "Anne";
        table.checked[1] = true;
        view.Refresh();
        QCOMPARE(Shown(view, 2), (QStringList{"Dee", "Bob", "Anne", "Cy"}));
        QCOMPARE(view.model()->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

        table.RemoveRow(3);
        table.RemoveRow(1);
        view.Refresh();
        QCOMPARE(removed.count(), 2);
        QCOMPARE(Shown(view, 0), (QStringList{"9", "1"}));
        QCOMPARE(view.SelectedRows(), std::vector<size_t>{0});
        QCOMPARE(resets.count(), 0);

        // A list rebuilt with other rows starts afresh.
        table.ClearRows();
        table.AddRow({"5", "00:00:01", "Eve"});
        view.Refresh();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(Shown(view, 0), QStringList{"5"});
    }

    // Header clicks: ascending, descending, then the table's own order again; numbers and times by
    // their values.
    void headerClicksSortByValueAndComeBackToTheTablesOrder() {
        gui::ApplyProgramStyle();
        vm::TextTable table;
        table.columns = {{"Trip", 60}, {"Idle Time", 100}, {"Driver", 100}};
        table.AddRow({"10", "00:10:00", "bob"});
        table.AddRow({"9", "100:00:00", "Ann"});
        table.AddRow({"100", "00:09:59", "Cy"});
        gui::TextTableView view(table, QStringLiteral("Trips"));
        QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHeaderView* header = view.horizontalHeader();
        const auto clickHeading = [&](int column) {
            const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        };
        const QStringList tableOrder{"10", "9", "100"};
        QCOMPARE(Shown(view, 0), tableOrder);
        QCOMPARE(header->sortIndicatorSection(), -1);

        clickHeading(0);
        QCOMPARE(Shown(view, 0), (QStringList{"9", "10", "100"}));
        clickHeading(0);
        QCOMPARE(Shown(view, 0), (QStringList{"100", "10", "9"}));
        clickHeading(0);
        QCOMPARE(Shown(view, 0), tableOrder);
        clickHeading(1);
        QCOMPARE(Shown(view, 1), (QStringList{"00:09:59", "00:10:00", "100:00:00"}));
        clickHeading(2);
        QCOMPARE(Shown(view, 2), (QStringList{"Ann", "bob", "Cy"}));
        // Rows are named by their place in the table, whatever the order shown.
        view.selectRow(0);
        QCOMPARE(view.SelectedRows(), std::vector<size_t>{1});
    }

    void viewHidesZeroWidthColumnsAndFitsTheOthers() {
        vm::TextTable table;
        table.columns = {{"  ID ", 0}, {"Trip ", 40}, {"Time in Top Speed Band", 100}, {"Driver", 0}};
        table.AddRow({"1", "1", "00:00:10", "Anna"});
        gui::TextTableView view(table, QStringLiteral("Trips"));
        QVERIFY(view.isColumnHidden(0));
        QVERIFY(view.isColumnHidden(3));
        QVERIFY(!view.isColumnHidden(1));
        QVERIFY(view.columnWidth(1) >= 40);
        QVERIFY(view.columnWidth(2) >
                view.horizontalHeader()->fontMetrics().horizontalAdvance("Time in Top Speed Band"));
        QCOMPARE(view.accessibleName(), QStringLiteral("Trips"));
        // The hidden columns' texts stay in the model for whoever reads them.
        QCOMPARE(view.model()->data(view.model()->index(0, 3)).toString(), QStringLiteral("Anna"));
    }
    // The columns fit the texts of the rows Qt's own measure reads (the shown ones and their
    // neighbours, up to the header's precision), to the pixel, however the list is sorted or
    // scrolled: the widest text near the top, far down, past the measured rows, with trailing blanks.
    void fittedWidthsAreQtsOwnMeasureOfTheSameRows() {
        gui::ApplyProgramStyle();
        vm::TextTable table;
        // The last column stretches over the rest of the list: it is none of those measured.
        table.columns = {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}};
        for (int row = 0; row < 300; ++row) {
            const std::string number = std::to_string(row % 10 == 0 ? 1000 + row : row);
            table.AddRow(
                {row == 150 ? "WWWWWWWWWW" : "iii" + number, row == 1 ? "wide wide wide" : "W" + number,
                 row == 0 ? "1                 " : "mmmm", row == 299 ? "the widest text of all" : number, "e"},
                row % 3 == 0 ? vm::RowShade::Muted : vm::RowShade::Plain);
        }
        gui::TextTableView view(table, QStringLiteral("Texts"));
        const auto checkWidths = [&](const char* state) {
            for (int column = 0; column < 4; ++column) {
                // What FitColumns makes of Qt's measure: its delegate padding of 16 off, 28 on.
                const int qtMeasure = static_cast<QAbstractItemView&>(view).sizeHintForColumn(column);
                QVERIFY2(view.columnWidth(column) == qtMeasure + 12,
                         qPrintable(QStringLiteral("%1, column %2: %3, Qt measures %4")
                                        .arg(state)
                                        .arg(column)
                                        .arg(view.columnWidth(column))
                                        .arg(qtMeasure)));
            }
        };
        checkWidths("hidden");
        view.resize(600, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Refresh();
        checkWidths("shown");
        view.verticalScrollBar()->setValue(140);
        view.Refresh();
        checkWidths("scrolled");
        view.sortByColumn(3, Qt::DescendingOrder);
        view.Refresh();
        checkWidths("sorted");
    }

    // A checkable list: the boxes sit in the first column only, the user's ticks go to the handler,
    // and Space ticks the current row wherever the focus cell is.
    void checkBoxesGoToTheirEditorAndSpaceTicksTheCurrentRow() {
        vm::TextTable table;
        table.columns = {{"Trip", 40}, {"VIN", 100}};
        table.checkable = true;
        table.AddRow({"1", "A"});
        table.AddRow({"2", "B"});
        gui::TextTableView view(table, QStringLiteral("Trips"));
        QAbstractItemModelTester tester(view.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Ticks reach the view model, which changes the table; the cells cannot be edited.
        struct RecordingEditor final : vm::TableEditor {
            explicit RecordingEditor(vm::TextTable& table) : table(table) {}
            void SetChecked(size_t row, bool checked) override {
                table.checked[row] = checked;
                ticks.emplace_back(row, checked);
            }
            void SetCell(size_t, size_t, const std::string&) override { QFAIL("no cell is editable"); }
            vm::TextTable& table;
            std::vector<std::pair<size_t, bool>> ticks;
        } editor(table);
        view.EnableEditing(&editor);
        const QAbstractItemModel* model = view.model();
        QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        QVERIFY(!model->data(model->index(1, 1), Qt::CheckStateRole).isValid());
        QVERIFY(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsEditable));

        view.setCurrentIndex(model->index(1, 1));
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(model->data(model->index(1, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QTest::keyClick(&view, Qt::Key_Space);
        QCOMPARE(editor.ticks, (std::vector<std::pair<size_t, bool>>{{1, true}, {1, false}}));
        table.ClearRows();
        QVERIFY(table.checked.empty());
    }

    void aClickOnTheDrawnBoxOrAnywhereInItsCellTicksItOnce() {
        // With the program's style sheet, whose item padding once moved the box away from its hit area.
        gui::ApplyProgramStyle();
        vm::TextTable table;
        table.columns = {{"", 60}, {"PID", 100}};
        table.checkable = true;
        table.AddRow({"", "0C"});
        table.AddRow({"", "0D"});
        gui::TextTableView view(table, QStringLiteral("PIDs"));
        struct Editor final : vm::TableEditor {
            explicit Editor(vm::TextTable& table) : table(table) {}
            void SetChecked(size_t row, bool checked) override { table.checked[row] = checked; }
            void SetCell(size_t, size_t, const std::string&) override {}
            vm::TextTable& table;
        } editor(table);
        view.EnableEditing(&editor);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QModelIndex box = view.model()->index(0, 0);
        const QRect cell = view.visualRect(box);
        // Where the box is drawn: the style's own rectangle for it, with the view's options.
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = cell;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.index = box;
        const QRect drawn = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
        const QPoint boxCentre = drawn.isValid() && cell.contains(drawn.center()) ? drawn.center() : cell.center();
        for (const QPoint& at :
             {boxCentre, QPoint(cell.right() - 2, cell.center().y()), cell.topLeft() + QPoint(1, 1)}) {
            const bool before = table.checked[0];
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
            QVERIFY2(table.checked[0] != before, qPrintable(QStringLiteral("click at %1,%2").arg(at.x()).arg(at.y())));
        }
        // A click elsewhere in the row selects it and ticks nothing.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(1, 1)).center());
        QVERIFY(!table.checked[1]);
    }
};

QTEST_MAIN(TextTableModelTest)
#include "TextTableModelTest.moc"
