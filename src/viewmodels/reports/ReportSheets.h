#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/HomeFolder.h"
#include "core/reports/ReportSheet.h"
#include "core/reports/ReportTemplate.h"
#include "core/trip/TripRecord.h"
#include "viewmodels/app/FilterBar.h"
#include "viewmodels/app/TextTable.h"

namespace odrik::vm {

// A report's own cells, to be laid over its template: what a Print or Save button hands on.
struct Report {
    ReportKind kind;
    ReportSheet cells;
};

// "2012-05-01 - 2012-05-31": the page's From and To dates.
std::string DateRangeText(DateRange dates);

// The page reports: every row of the page's list as it shows it, under the date range.
Report HomeReport(const TextTable& list, DateRange dates);
Report TripLogReport(const TextTable& list, DateRange dates);
Report DiagnosticSummaryReport(const TextTable& list, DateRange dates);
Report FuelEntriesReport(const TextTable& list, DateRange dates);

// The History view of the Diagnostic page: the vehicle, then its codes with the list's headings.
Report CodeHistoryReport(const TextTable& list, const std::string& vehicle);

// The diagnostic detail of one trip: its header and the three lists of the detail dialog.
Report DiagnosticDetailReport(const TripRecord& trip, const TextTable& readiness, const TextTable& trouble,
                              const TextTable& freezeFrames);

// What the trip plot view shows when its Print or Save runs.
struct TripPlotTexts {
    size_t position = 0;  // of the trip in the view's list, from 0
    std::string vin, vehicle, driver, date;
    std::array<std::string, 4> pids;  // the texts of the PID1 to PID4 choices; empty when none is chosen
    int seriesWithValues = 0;         // 0 to 4
    std::string picturePath;          // the picture the plot wrote just before (tmp/plot.bmp)
};
// A missing picture leaves its cells empty, and the sheet's note says so.
Report TripPlotReport(const TripPlotTexts& plot);
// Where the plot view writes its picture for the report: tmp/plot.bmp of the home folder.
std::string PlotPicturePath(const HomeFolder& home);

// What the trip report view shows when its Print or Save runs.
struct TripReportTexts {
    size_t position = 0;  // of the trip in the view's list, from 0
    // VIN, Vehicle, Driver, Start, End, Distance, Avg Speed and Max Speed as the view shows them.
    std::array<std::string, 8> header;
    size_t frame = 0;  // from 0
    // The PID table's rows: row number, PID, description, value, unit.
    std::vector<std::vector<std::string>> rows;
};
Report TripReportReport(const TripReportTexts& view);

}  // namespace odrik::vm
