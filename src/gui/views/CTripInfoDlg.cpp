/*
 * Hosts the report and plot views of one trip in two tabs, with a Back button and Escape leading
 * back to the list. The report is built at once; the Plot tab holds an empty page until tripPlot()
 * builds the plot on first view, or until setPlotView puts another view there. The list passed to
 * Open is kept in trips_, so a plot built later opens on it. TabChanged keeps both views on the
 * same trip, and tripsChanged is forwarded from either view.
 */
#include "gui/views/CTripInfoDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/app/TextIds.h"
#include "gui/views/CTripPlotDlg.h"
#include "gui/views/CTripReportDlg.h"
#include "gui/widgets/QtText.h"

namespace odrik::gui {

CTripInfoDlg::CTripInfoDlg(ProgramContext& program, QWidget* parent)
    : QWidget(parent),
      program_(program),
      report_(new CTripReportDlg(program, this)),
      tabs_(new QTabWidget(this)),
      back_(new QPushButton(MessageText(text::kBackToTheList), this)) {
    setObjectName(QStringLiteral("tripInfo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    back_->setToolTip(MessageText(text::kBackToTheListTip));
    layout->addWidget(back_, 0, Qt::AlignLeft);
    // An empty page holds the plot's place until the plot is first shown.
    plot_.widget = new QWidget(tabs_);
    plot_.widget->setAccessibleName(MessageText(text::kPlot));
    tabs_->addTab(report_, MessageText(text::kReport));
    tabs_->addTab(plot_.widget, MessageText(text::kPlot));
    layout->addWidget(tabs_, 1);

    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    // Escape works while focus is anywhere inside this page, and not elsewhere in the window.
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, &CTripInfoDlg::back);
    connect(back_, &QPushButton::clicked, this, &CTripInfoDlg::back);
    connect(tabs_, &QTabWidget::currentChanged, this, &CTripInfoDlg::TabChanged);
    connect(report_, &CTripReportDlg::tripsChanged, this, &CTripInfoDlg::tripsChanged);
    setTabOrder(back_, tabs_);
}

void CTripInfoDlg::setPlotView(PlotView plot) {
    const QSignalBlocker blocker(tabs_);  // the tab shown stays the one shown
    const int current = tabs_->currentIndex();
    // The old page is removed and the new one inserted at the same index, so the tab keeps its
    // place; deleteLater defers the old widget's deletion to the event loop.
    tabs_->removeTab(kPlotTab);
    plot_.widget->deleteLater();
    plot_ = std::move(plot);
    // From here on, tripPlot no longer builds a plot.
    plotMade_ = true;
    tabs_->insertTab(kPlotTab, plot_.widget, MessageText(text::kPlot));
    // Removing the current tab moves the current index, so the saved index is put back; the
    // blocker keeps TabChanged from firing for either move.
    tabs_->setCurrentIndex(current);
}

CTripPlotDlg* CTripInfoDlg::tripPlot() {
    // qobject_cast gives null when the tab holds some other kind of view.
    if (plotMade_) return qobject_cast<CTripPlotDlg*>(plot_.widget);
    auto* plot = new CTripPlotDlg(program_, tabs_);
    plot->setAccessibleName(MessageText(text::kPlot));
    // setPlotView sets plotMade_ before the plot is opened, so a second call during the open
    // cannot build another plot.
    setPlotView({plot, [plot](std::vector<TripRecord>& trips, size_t position) { plot->Open(trips, position); },
                 [plot](size_t position) { plot->ShowTrip(position); }, [plot] { return plot->model().tripIndex(); }});
    connect(plot, &CTripPlotDlg::tripDeleted, this, &CTripInfoDlg::tripsChanged);
    // Print ends on the Trip Log's list.
    connect(plot, &CTripPlotDlg::back, this, &CTripInfoDlg::back);
    // When Open already ran, the new plot opens on the same list at the report's trip, or at 0
    // when the report shows none.
    if (trips_) plot->Open(*trips_, report_->model().tripIndex().value_or(0));
    // Emitted after the open, so whoever connects sees a plot that already shows a trip.
    emit tripPlotMade(plot);
    return plot;
}

void CTripInfoDlg::Open(std::vector<TripRecord>& trips, size_t position) {
    {
        // Scoped blocker: switching to the report must not run TabChanged, which could build or
        // update the plot before the report is opened.
        const QSignalBlocker blocker(tabs_);
        tabs_->setCurrentIndex(kReportTab);
    }
    report_->Open(trips, position);
    trips_ = &trips;
    // open is empty until a plot exists; a plot built later is opened through trips_ in tripPlot
    // instead.
    if (plot_.open) plot_.open(trips, report_->model().tripIndex().value_or(0));
}

void CTripInfoDlg::ShowUnits() {
    // Nothing happens when the report shows no trip.
    if (const std::optional<size_t> shown = report_->model().tripIndex()) {
        report_->ShowTrip(*shown);
        // Only a plot on screen is redrawn now; a hidden plot catches up in TabChanged when its
        // tab is shown.
        if (tabs_->currentIndex() == kPlotTab && plot_.showTrip) plot_.showTrip(*shown);
    }
}

void CTripInfoDlg::TabChanged(int tab) {
    const std::optional<size_t> shown = report_->model().tripIndex();
    if (tab == kPlotTab) {
        // The first visit to the tab builds the plot here, already opened on trips_.
        tripPlot();
        if (shown && plot_.showTrip) plot_.showTrip(*shown);
        return;
    }
    // Back on the report: it follows the trip the user chose on the plot, and shows it afresh in
    // case the plot changed it.
    const std::optional<size_t> plotted = plot_.currentTrip ? plot_.currentTrip() : std::nullopt;
    if (plotted || shown) report_->ShowTrip(plotted ? *plotted : *shown);
}

}  // namespace odrik::gui
