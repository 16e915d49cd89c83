#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QtTest>

#include "gui/app/ProgramStyle.h"
#include "gui/widgets/TextTableModel.h"
#include "gui/widgets/TextTableView.h"

using namespace odrik;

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
