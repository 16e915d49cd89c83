/*
 * Fills the cells that each report lays over its template. The page reports copy chosen list
 * columns row by row through WriteListRows, and the diagnostic detail writes three titled sections
 * through WriteSection. The plot and trip report views put their texts at fixed cells. Cells are
 * given as row then column, both counted from 1. List columns named as figures become number
 * cells, and everything else becomes text.
 */
#include "viewmodels/reports/ReportSheets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"
#include "core/base/TripEncodings.h"
#include "core/reports/ReportOutput.h"

namespace odrik::vm {
namespace {

// Message number shown with the picture's path when the picture file is not there.
constexpr int kMsgPictureMissing = 1604;

// dateF is read as yyyymmdd, so 20120501 becomes 2012, 05 and 01, giving "2012-05-01"; %.2d pads
// the month and day to two digits.
std::string DateText(int32_t dateF) {
    char text[32];
    std::snprintf(text, sizeof text, "%d-%.2d-%.2d", dateF / 10000, dateF / 100 % 100, dateF % 100);
    return text;
}

// A row shorter than the column gives an empty text rather than an out-of-range read.
std::string Cell(const std::vector<std::string>& row, size_t column) {
    return column < row.size() ? row[column] : std::string();
}

// The list columns of the pages that hold figures: a workbook keeps them as numbers. Times
// ("00:12:03"), dates and names stay texts.
const std::set<size_t> kTripStatisticFigures = {0, 1, 2, 3, 5, 6, 7, 8};  // of TripStatisticsTexts

// For example, {0, 1, 2, 3, 5, 6, 7, 8} shifted by 4 gives {4, 5, 6, 7, 9, 10, 11, 12}. It is used
// where the statistics texts sit that many columns to the right in a page's list.
std::set<size_t> Shifted(const std::set<size_t>& columns, size_t by) {
    std::set<size_t> shifted;
    for (size_t column : columns) shifted.insert(column + by);
    return shifted;
}

// Rows `firstRow` on, one per list row: a running number from 1 in column A when `numbered`, then
// the list's `columns` in the sheet's next columns; each row framed over the columns written. The
// list columns in `figures` are number cells.
void WriteListRows(ReportSheet& sheet, const TextTable& list, int firstRow, const std::vector<size_t>& columns,
                   const std::set<size_t>& figures, bool numbered = false) {
    // The first sheet column for list columns is B when column A holds the running number, and A
    // otherwise.
    const int offset = numbered ? 2 : 1;
    for (size_t i = 0; i < list.rows.size(); ++i) {
        const int row = firstRow + static_cast<int>(i);
        if (numbered) sheet.SetNumber({row, 1}, std::to_string(i + 1));
        for (size_t c = 0; c < columns.size(); ++c) {
            const CellRef cell{row, static_cast<int>(c) + offset};
            std::string text = Cell(list.rows[i], columns[c]);
            // The test uses the list column index, not the sheet column.
            if (figures.count(columns[c]) != 0) {
                sheet.SetNumber(cell, std::move(text));
            } else {
                sheet.SetText(cell, std::move(text));
            }
        }
        // Formats up to column columns.size() + offset - 1. For example, six numbered columns give
        // 7, which is A to G.
        sheet.FormatRow(row, static_cast<int>(columns.size()) + offset - 1, false);
    }
}

// A text in `column` of `row`, merged on to `last` when that is further right.
void Put(ReportSheet& sheet, int row, int column, int last, const std::string& text) {
    // When last equals column, the cell is written without a merge.
    if (last > column) sheet.MergeAcross(row, column, last);
    sheet.SetText({row, column}, text);
}

// A section of the diagnostic detail: its title after one empty row, its headings, its rows. The
// next free row.
struct Span {
    // Sheet columns first to last are merged to show list column listColumn under heading.
    int first;
    int last;
    size_t listColumn;
    std::string heading;
};
int WriteSection(ReportSheet& sheet, int row, const std::string& title, const std::vector<Span>& spans,
                 const TextTable& list) {
    // The title is merged over A to C.
    Put(sheet, row, 1, 3, title);
    ++row;
    for (const Span& span : spans) Put(sheet, row, span.first, span.last, span.heading);
    // Headings and rows are formatted out to column 10, the right edge that every caller's spans
    // reach.
    sheet.FormatRow(row, 10, true);
    ++row;
    for (const auto& cells : list.rows) {
        for (const Span& span : spans) Put(sheet, row, span.first, span.last, Cell(cells, span.listColumn));
        sheet.FormatRow(row, 10, false);
        ++row;
    }
    // Callers add 1 to the returned row to leave the empty row before the next section.
    return row;
}

}  // namespace

std::string DateRangeText(DateRange dates) { return DateText(dates.from) + " - " + DateText(dates.to); }

Report HomeReport(const TextTable& list, DateRange dates) {
    Report report{ReportKind::HomeSummary, {}};
    // The date range goes in B3.
    report.cells.SetText({3, 2}, DateRangeText(dates));
    // Sheet columns take list columns 3 to 12, then 2, 1 and 13. The figures shifted by 3 are list
    // columns {3, 4, 5, 6, 8, 9, 10, 11}.
    WriteListRows(report.cells, list, 7, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2, 1, 13},
                  Shifted(kTripStatisticFigures, 3));
    return report;
}

Report TripLogReport(const TextTable& list, DateRange dates) {
    Report report{ReportKind::TripLogSummary, {}};
    // The range is merged over B to D.
    Put(report.cells, 3, 2, 4, DateRangeText(dates));
    // List column 14 is left out, and 15 and 16 close the row. The figures shifted by 4 are {4, 5,
    // 6, 7, 9, 10, 11, 12}.
    WriteListRows(report.cells, list, 7, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16},
                  Shifted(kTripStatisticFigures, 4));
    return report;
}

Report DiagnosticSummaryReport(const TextTable& list, DateRange dates) {
    Report report{ReportKind::DiagnosticSummary, {}};
    report.cells.SetText({3, 2}, DateRangeText(dates));
    // Numbered in column A, then list columns 2, 3, 5, 6, 4 and 8 from column B; list columns 5
    // and 6 are number cells.
    WriteListRows(report.cells, list, 6, {2, 3, 5, 6, 4, 8}, {5, 6}, true);
    return report;
}

Report FuelEntriesReport(const TextTable& list, DateRange dates) {
    Report report{ReportKind::FuelEntries, {}};
    report.cells.SetText({3, 2}, DateRangeText(dates));
    WriteListRows(report.cells, list, 6, {1, 2, 3, 4}, {3, 4}, true);
    return report;
}

Report CodeHistoryReport(const TextTable& list, const std::string& vehicle) {
    Report report{ReportKind::TroubleCodeHistory, {}};
    report.cells.SetText({3, 2}, vehicle);
    const int columns = static_cast<int>(list.columns.size());
    // Row 5 holds every list column's heading. The rows follow from row 6 without numbers, with
    // list column 5 as a number cell.
    for (int c = 0; c < columns; ++c) report.cells.SetText({5, c + 1}, list.columns[static_cast<size_t>(c)].heading);
    report.cells.FormatRow(5, columns, true);
    std::vector<size_t> all(list.columns.size());
    for (size_t c = 0; c < all.size(); ++c) all[c] = c;
    WriteListRows(report.cells, list, 6, all, {5});
    // A code's text may be long: the cells wrap.
    if (!list.rows.empty()) report.cells.SetWrapText(true);
    return report;
}

Report DiagnosticDetailReport(const TripRecord& trip, const TextTable& readiness, const TextTable& trouble,
                              const TextTable& freezeFrames) {
    Report report{ReportKind::DiagnosticDetail, {}};
    ReportSheet& sheet = report.cells;
    const std::string header[] = {trip.vin, trip.Vehicle, trip.Driver, FormatDate(trip.DateF)};
    // Rows 3 to 6 hold VIN, vehicle, driver and date, each merged over C to F.
    for (int i = 0; i < 4; ++i) Put(sheet, 3 + i, 3, 6, header[i]);
    const std::string time = Msg(text::kTime);
    // For example, readiness with two rows puts its title at 8, headings at 9 and rows at 10 and
    // 11, and returns 12. The trouble section then starts at 13, leaving row 12 empty.
    int row = WriteSection(sheet, 8, Msg(text::kImReadiness),
                           {{1, 7, 3, Msg(text::kMonitor)}, {8, 10, 4, Msg(text::kStatus)}}, readiness);
    row = WriteSection(sheet, row + 1, Msg(text::kTrouble),
                       {{1, 2, 2, time}, {3, 3, 4, Msg(text::kType)}, {4, 10, 6, Msg(text::kDescription)}}, trouble);
    // A trouble code's description and a parameter's name may be long: the table's cells wrap.
    if (!trouble.rows.empty() || !freezeFrames.rows.empty()) sheet.SetWrapText(true);
    WriteSection(sheet, row + 1, Msg(text::kFreezeFrame),
                 {{1, 2, 2, time},
                  {3, 8, 4, Msg(text::kParameter)},
                  {9, 9, 5, Msg(text::kValue)},
                  {10, 10, 6, Msg(text::kUnit)}},
                 freezeFrames);
    return report;
}

Report TripPlotReport(const TripPlotTexts& plot) {
    Report report{ReportKind::TripPlot, {}};
    ReportSheet& sheet = report.cells;
    const std::string header[] = {std::to_string(plot.position + 1), plot.vin, plot.vehicle, plot.driver, plot.date};
    for (int i = 0; i < 5; ++i) sheet.SetText({3 + i, 2}, header[i]);
    int row = 9;
    for (const std::string& pid : plot.pids) {
        // Empty choices are skipped, so the chosen PIDs fill rows 9 onward without gaps.
        if (!pid.empty()) sheet.SetText({row++, 2}, pid);
    }
    const int series = std::clamp(plot.seriesWithValues, 0, 4);
    std::error_code ec;
    // With the error_code overload, a path that cannot be checked counts as missing instead of
    // throwing. The picture spans rows 9 + series to 30 + series and columns A to F; a series
    // count of 2 gives rows 11 to 32.
    if (std::filesystem::is_regular_file(plot.picturePath, ec)) {
        sheet.SetPicture({plot.picturePath, {{series + 9, 1}, {series + 30, 6}}});
    } else {
        sheet.SetNote(MsgWith(kMsgPictureMissing, {plot.picturePath}));
    }
    return report;
}

std::string PlotPicturePath(const HomeFolder& home) { return home.TmpDir() + "/plot.bmp"; }

Report TripReportReport(const TripReportTexts& view) {
    Report report{ReportKind::TripReport, {}};
    ReportSheet& sheet = report.cells;
    // C3 shows the position counted from 1, and C4 to C11 show the eight header texts.
    sheet.SetText({3, 3}, std::to_string(view.position + 1));
    for (size_t i = 0; i < view.header.size(); ++i) sheet.SetText({4 + static_cast<int>(i), 3}, view.header[i]);
    // The frame number is shown counted from 1.
    sheet.SetText({13, 1}, MsgWith(text::kFrameNumber, {std::to_string(view.frame + 1)}));
    for (size_t i = 0; i < view.rows.size(); ++i) {
        const int row = 15 + static_cast<int>(i);
        // Of each view row, the text at index 1 is not written. Index 2 is merged over B and C,
        // and indexes 3 and 4 go in D and E.
        sheet.SetText({row, 1}, Cell(view.rows[i], 0));
        Put(sheet, row, 2, 3, Cell(view.rows[i], 2));
        sheet.SetText({row, 4}, Cell(view.rows[i], 3));
        sheet.SetText({row, 5}, Cell(view.rows[i], 4));
        sheet.FormatRow(row, 5, false);
    }
    return report;
}

}  // namespace odrik::vm
