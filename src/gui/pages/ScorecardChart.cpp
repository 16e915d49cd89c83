/*
 * Draws a scorecard trend as a Qt line chart over one category per month. Show builds a new QChart
 * on every call. It puts the score series on a fixed axis at the left, and the events series, plus
 * the fuel series when the trend names one, each on its own right-hand axis scaled to its largest
 * figure. Replace swaps the new chart into the view, deletes the chart it showed before and copies
 * the title into the accessible name. With no trend, the chart holds only a title and no axes or
 * legend.
 */
#include "gui/pages/ScorecardChart.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QPixmap>
#include <QValueAxis>
#include <algorithm>

#include "gui/widgets/QtText.h"

namespace odrik::gui {
namespace {

constexpr int kMsgSelectRow = 2716;
constexpr int kMsgMonth = 2719;

// The series' colours: the score dark blue, events orange, fuel green, told apart also by their
// markers and the legend's names.
const QColor kScoreColour(0x1f, 0x4e, 0x9c);
const QColor kEventsColour(0xd9, 0x6c, 0x00);
const QColor kFuelColour(0x2e, 0x7d, 0x32);

// A series over the months, with a point for each month that has a figure; its largest figure.
double AddSeries(QChart* chart, const QString& name, const QColor& colour, const std::vector<vm::TrendMonth>& months,
                 std::optional<double> vm::TrendMonth::*figure, QAbstractAxis* monthAxis, QValueAxis* values,
                 Qt::Alignment side) {
    auto* series = new QLineSeries(chart);
    series->setName(name);
    QPen pen(colour);
    pen.setWidth(2);
    series->setPen(pen);
    series->setPointsVisible(true);
    // Starting at zero means a series with no figures, or only negative ones, reports 0, which the
    // callers raise to a top of 1.
    double largest = 0.0;
    for (size_t i = 0; i < months.size(); ++i) {
        // The pointer-to-member picks which optional figure of the month is read. The x value is
        // the month's index, so each point sits over its category label.
        if (const auto& value = months[i].*figure) {
            series->append(static_cast<double>(i), *value);
            largest = std::max(largest, *value);
        }
    }
    chart->addSeries(series);
    // The value axis is added to the chart before either axis is attached to the series.
    chart->addAxis(values, side);
    series->attachAxis(monthAxis);
    series->attachAxis(values);
    return largest;
}

QValueAxis* ValueAxis(const QString& title, const QColor& colour) {
    auto* axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setLabelsColor(colour);
    axis->setTitleBrush(colour);
    axis->setLabelFormat(QStringLiteral("%.1f"));
    // Every value axis starts at zero; the callers set only the top, apart from the score axis,
    // which gets a fixed range.
    axis->setMin(0.0);
    return axis;
}

}  // namespace

ScorecardChart::ScorecardChart(QWidget* parent) : QChartView(parent) {
    setObjectName(QStringLiteral("scorecardChart"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumHeight(240);
    Show(std::nullopt);
}

void ScorecardChart::Show(const std::optional<vm::ScorecardTrend>& trend) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    if (!trend) {
        chart->setTitle(MessageText(kMsgSelectRow));
        chart->legend()->hide();
        Replace(chart);
        return;
    }
    chart->setTitle(ToQt(trend->title));
    auto* months = new QBarCategoryAxis;
    for (const vm::TrendMonth& month : trend->months) months->append(ToQt(month.month));
    months->setTitleText(MessageText(kMsgMonth));
    chart->addAxis(months, Qt::AlignBottom);
    auto* scoreAxis = ValueAxis(ToQt(trend->scoreName), kScoreColour);
    scoreAxis->setRange(0.0, 100.0);
    // Whole-number labels for the score, while the right-hand axes keep one decimal place.
    scoreAxis->setLabelFormat(QStringLiteral("%d"));
    AddSeries(chart, ToQt(trend->scoreName), kScoreColour, trend->months, &vm::TrendMonth::score, months, scoreAxis,
              Qt::AlignLeft);
    // The series' names stand in the legend; the right axes say theirs by their colour.
    auto* eventsAxis = ValueAxis(QString(), kEventsColour);
    const double events = AddSeries(chart, ToQt(trend->eventsName), kEventsColour, trend->months,
                                    &vm::TrendMonth::events, months, eventsAxis, Qt::AlignRight);
    // The top leaves 15% above the highest point, and is at least 1 so an empty or all-zero series
    // still has a range. For example, a peak of 4.0 gives a top of 4.6, which applyNiceNumbers
    // then widens to a tidy tick step.
    eventsAxis->setMax(std::max(1.0, events * 1.15));
    eventsAxis->applyNiceNumbers();
    // An empty fuel name means the trend has no fuel figures, so no third line or axis is drawn.
    if (!trend->fuelName.empty()) {
        auto* fuelAxis = ValueAxis(QString(), kFuelColour);
        const double fuel = AddSeries(chart, ToQt(trend->fuelName), kFuelColour, trend->months, &vm::TrendMonth::fuel,
                                      months, fuelAxis, Qt::AlignRight);
        fuelAxis->setMax(std::max(1.0, fuel * 1.15));
        fuelAxis->applyNiceNumbers();
    }
    Replace(chart);
}

void ScorecardChart::Replace(QChart* chart) {
    // The view lets go of the chart it showed without deleting it.
    QChart* previous = this->chart();
    setChart(chart);
    delete previous;
    // The accessible name follows the title, whether that is the trend's title or the select-a-row
    // message.
    setAccessibleName(chart->title());
}

// grab renders the view at its current on-screen size; save returns false when the PNG cannot be
// written.
bool ScorecardChart::SavePicture(const QString& path) { return grab().save(path, "PNG"); }

}  // namespace odrik::gui
