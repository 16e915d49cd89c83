#pragma once
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/trip/TripRecord.h"

class QPushButton;
class QTabWidget;

namespace odrik {
class ProgramContext;
}

namespace odrik::gui {

class CTripPlotDlg;
class CTripReportDlg;

// The trip detail page over the Trip Log: the "Report" and "Plot" views of one trip of the page's
// list, and the way back to the list. Both views work on the page's own list of trips.
class CTripInfoDlg final : public QWidget {
    Q_OBJECT
public:
    enum Tab { kReportTab, kPlotTab };

    // What the container asks of the plot view: to open the page's list at a trip, to show another
    // trip of it, and which trip it shows.
    struct PlotView {
        QWidget* widget = nullptr;
        std::function<void(std::vector<TripRecord>& trips, size_t position)> open;
        std::function<void(size_t position)> showTrip;
        std::function<std::optional<size_t>()> currentTrip;
    };

    explicit CTripInfoDlg(ProgramContext& program, QWidget* parent = nullptr);

    // Puts another plot view in the "Plot" tab, in place of the trip plot.
    void setPlotView(PlotView plot);
    // The trip plot, made when the "Plot" tab is first shown (or here): most trips opened are never
    // plotted, and the plot is the costliest view to make. Null once another view took its place.
    CTripPlotDlg* tripPlot();

    // Opens both views on `trips[position]` (the first trip when `position` is out of the list) and
    // shows the report.
    void Open(std::vector<TripRecord>& trips, size_t position);

    // Shows the open trip again, in the unit system of the moment.
    void ShowUnits();

    CTripReportDlg* report() const { return report_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* backButton() const { return back_; }

signals:
    void back();
    // The list of trips changed under the views (a trip deleted or re-identified).
    void tripsChanged();
    // The trip plot was just made: whoever connects to it does it now.
    void tripPlotMade(CTripPlotDlg* plot);

private:
    void TabChanged(int tab);

    ProgramContext& program_;
    CTripReportDlg* report_;
    QTabWidget* tabs_;
    QPushButton* back_;
    PlotView plot_;
    bool plotMade_ = false;  // the trip plot or another view is in the "Plot" tab
    // The page's list the views were opened on, for a plot made later.
    std::vector<TripRecord>* trips_ = nullptr;
};

}  // namespace odrik::gui
