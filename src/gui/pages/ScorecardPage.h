#pragma once
#include <QWidget>

#include "viewmodels/pages/ScorecardModel.h"

class QComboBox;
class QLabel;

namespace odrik::gui {

class ListPage;
class ScorecardChart;

// The Scorecard page: the filters with a By choice (driver or vehicle), the ranked list with each
// grade in its colour and letter, the weights and thresholds under it, and the selected row's last
// 12 months as a chart.
class ScorecardPage final : public QWidget {
    Q_OBJECT
public:
    ScorecardPage(vm::ScorecardModel& model, QWidget* parent = nullptr);

    ListPage* listPage() const { return listPage_; }
    QComboBox* byBox() const { return by_; }
    QLabel* linesLabel() const { return lines_; }
    ScorecardChart* chart() const { return chart_; }

    // The rows, lines and chart as the model holds them now (after a search or a change of units).
    void ShowRows();
    // The chart of the selected row (none: the chart asks for one).
    void ShowTrend();

private:
    vm::ScorecardModel& model_;
    ListPage* listPage_;
    QComboBox* by_;
    QLabel* lines_;
    ScorecardChart* chart_;
};

}  // namespace odrik::gui
