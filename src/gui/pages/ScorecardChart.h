#pragma once
#include <QChartView>
#include <optional>

#include "viewmodels/pages/ScorecardModel.h"

namespace odrik::gui {

// A scorecard row's last 12 months: the score on the left axis (0 to 100), events per 100 km (or
// miles) and, for a vehicle, its fuel figure on axes of their own at the right. A month without a
// figure has no point; the line joins the months that have one.
class ScorecardChart final : public QChartView {
    Q_OBJECT
public:
    explicit ScorecardChart(QWidget* parent = nullptr);

    // Nothing: the chart says to select a row.
    void Show(const std::optional<vm::ScorecardTrend>& trend);
    // The chart as a picture for the report; false when it could not be written.
    bool SavePicture(const QString& path);

private:
    void Replace(QChart* chart);
};

}  // namespace odrik::gui
