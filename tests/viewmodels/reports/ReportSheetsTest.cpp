/*
 * Tests the builders that turn page lists and trip texts into report sheet cells. Each sheet has a
 * date range or header on fixed rows, page columns set in the sheet's own order, one row format
 * per listed row, merges, a wrap flag, and a picture or note. List fills tables whose cells name
 * their row and column, so a test can see which page column lands in which sheet cell. The last
 * two tests pass built cells through ComposeReport with the style templates from the source tree
 * and check the composed column widths and row heights.
 */
#include <gtest/gtest.h>

#include "core/reports/ReportOutput.h"
#include "support/TestSupport.h"
#include "viewmodels/reports/ReportSheets.h"

namespace odrik::vm {
namespace {

// May 2012, written on the sheets as "2012-05-01 - 2012-05-31".
constexpr DateRange kMay{20120501, 20120531};

// A list whose cell texts name their row and column ("r0c3"), `columns` wide.
TextTable List(size_t rows, size_t columns) {
    TextTable table;
    table.columns.resize(columns);
    for (size_t r = 0; r < rows; ++r) {
        std::vector<std::string> cells;
        for (size_t c = 0; c < columns; ++c) cells.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
        table.AddRow(cells);
    }
    return table;
}

// Sheet cells count from 1, so this reads columns 1 to columns of the given row.
std::vector<std::string> RowTexts(const ReportSheet& sheet, int row, int columns) {
    std::vector<std::string> texts;
    for (int c = 1; c <= columns; ++c) texts.push_back(sheet.Text({row, c}));
    return texts;
}

TEST(ReportSheetsTest, AnEmptyPageListGivesTheDateRangeAndNoRows) {
    // Seventeen columns are wide enough for every builder used here.
    const TextTable empty = List(0, 17);
    for (const Report& report : {HomeReport(empty, kMay), TripLogReport(empty, kMay),
                                 DiagnosticSummaryReport(empty, kMay), FuelEntriesReport(empty, kMay)}) {
        EXPECT_EQ(report.cells.Text({3, 2}), "2012-05-01 - 2012-05-31");
        // With no rows, the date range is the only text written and no row format exists.
        EXPECT_EQ(report.cells.texts().size(), 1u);
        EXPECT_TRUE(report.cells.rowFormats().empty());
    }
    // On the trip log, the date range is merged across columns 2 to 4 of row 3.
    EXPECT_EQ(TripLogReport(empty, kMay).cells.merges(), (std::vector<CellRange>{{{3, 2}, {3, 4}}}));
}

TEST(ReportSheetsTest, PageRowsStandInTheSheetsColumnOrderFramed) {
    const struct {
        Report report;
        int firstRow;
        std::vector<std::string> firstRowTexts;
    } cases[] = {
        {HomeReport(List(3, 14), kMay),
         7,
         {"r0c3", "r0c4", "r0c5", "r0c6", "r0c7", "r0c8", "r0c9", "r0c10", "r0c11", "r0c12", "r0c2", "r0c1", "r0c13"}},
        {TripLogReport(List(3, 17), kMay),
         7,
         {"r0c2", "r0c3", "r0c4", "r0c5", "r0c6", "r0c7", "r0c8", "r0c9", "r0c10", "r0c11", "r0c12", "r0c13", "r0c15",
          "r0c16"}},
        {DiagnosticSummaryReport(List(3, 9), kMay), 6, {"1", "r0c2", "r0c3", "r0c5", "r0c6", "r0c4", "r0c8"}},
        {FuelEntriesReport(List(3, 6), kMay), 6, {"1", "r0c1", "r0c2", "r0c3", "r0c4"}},
    };
    for (const auto& c : cases) {
        const ReportSheet& sheet = c.report.cells;
        const int columns = static_cast<int>(c.firstRowTexts.size());
        EXPECT_EQ(RowTexts(sheet, c.firstRow, columns), c.firstRowTexts);
        // Each of the three page rows gets its own row format, as wide as the texts written and
        // not marked as a heading.
        ASSERT_EQ(sheet.rowFormats().size(), 3u);
        for (int row = c.firstRow; row < c.firstRow + 3; ++row) {
            ASSERT_NE(sheet.Format(row), nullptr) << row;
            EXPECT_EQ(sheet.Format(row)->columns, columns);
            EXPECT_FALSE(sheet.Format(row)->heading);
        }
        // Extent is the last row and column written: the first row plus 2, by the width of the row
        // texts.
        EXPECT_EQ(sheet.Extent(), (CellRef{c.firstRow + 2, columns}));
    }
    // The numbered reports count their rows.
    EXPECT_EQ(FuelEntriesReport(List(3, 6), kMay).cells.Text({8, 1}), "3");
}

TEST(ReportSheetsTest, ADiagnosticDetailWithoutCodesOrFramesKeepsEverySection) {
    TripRecord trip;
    trip.vin = "1HGCM82633A004352";
    trip.Vehicle = "Van";
    trip.Driver = "Anna";
    trip.DateF = 20120529;
    TextTable readiness = List(12, 5);
    readiness.rows[0][3] = "Malfunction Indicator Lamp";
    readiness.rows[0][4] = "OFF";
    // Twelve readiness rows with no trouble codes or freeze frames.
    const Report report = DiagnosticDetailReport(trip, readiness, List(0, 7), List(0, 7));
    const ReportSheet& sheet = report.cells;
    EXPECT_EQ(sheet.Text({3, 3}), "1HGCM82633A004352");
    EXPECT_EQ(sheet.Text({6, 3}), "2012-05-29");
    EXPECT_NE(sheet.MergeOf({6, 6}), nullptr);
    EXPECT_EQ(sheet.Text({8, 1}), "I/M Readiness");
    EXPECT_EQ(sheet.Text({9, 1}), "Monitor");
    EXPECT_EQ(sheet.Text({9, 8}), "Status");
    EXPECT_TRUE(sheet.Format(9)->heading);
    EXPECT_EQ(sheet.Text({10, 1}), "Malfunction Indicator Lamp");
    EXPECT_EQ(sheet.Text({10, 8}), "OFF");
    // The monitor name is merged across columns 1 to 7 and its status stands in column 8.
    EXPECT_EQ(*sheet.MergeOf({10, 7}), (CellRange{{10, 1}, {10, 7}}));
    // The twelve readiness rows fill rows 10 to 21. Row 22 is a blank separator with no format.
    EXPECT_FALSE(sheet.Format(21)->heading);
    EXPECT_EQ(sheet.Format(22), nullptr);  // the empty row
    EXPECT_EQ(sheet.Text({23, 1}), "Trouble");
    EXPECT_EQ(RowTexts(sheet, 24, 4), (std::vector<std::string>{"Time", "", "Type", "Description"}));
    EXPECT_TRUE(sheet.Format(24)->heading);
    EXPECT_EQ(sheet.Format(24)->columns, 10);
    EXPECT_EQ(sheet.Text({26, 1}), "Freeze Frame");
    EXPECT_EQ(RowTexts(sheet, 27, 10),
              (std::vector<std::string>{"Time", "", "Parameter", "", "", "", "", "", "Value", "Unit"}));
    // With no codes or frames, the sheet ends at the freeze-frame heading row.
    EXPECT_EQ(sheet.Extent().row, 27);
    // Text does not wrap when no frames are listed.
    EXPECT_FALSE(sheet.wrapText());
}

TEST(ReportSheetsTest, DiagnosticDetailRowsFollowTheirSectionsAndWrapOnceFramesAreListed) {
    TripRecord trip;
    TextTable trouble = List(2, 7);
    TextTable frames = List(1, 7);
    const ReportSheet sheet = DiagnosticDetailReport(trip, List(12, 5), trouble, frames).cells;
    // Two trouble rows (25 and 26) push the freeze-frame heading from row 26 down to 28. Each
    // trouble row shows page columns 2, 4 and 6, with the description merged across columns 4 to
    // 10.
    EXPECT_EQ(RowTexts(sheet, 25, 4), (std::vector<std::string>{"r0c2", "", "r0c4", "r0c6"}));
    EXPECT_EQ(*sheet.MergeOf({26, 10}), (CellRange{{26, 4}, {26, 10}}));
    EXPECT_EQ(sheet.Text({28, 1}), "Freeze Frame");
    // Frame rows, below their heading at row 29, show page columns 2, 4, 5 and 6.
    EXPECT_EQ(RowTexts(sheet, 30, 10),
              (std::vector<std::string>{"r0c2", "", "r0c4", "", "", "", "", "", "r0c5", "r0c6"}));
    EXPECT_TRUE(sheet.wrapText());
}

TEST(ReportSheetsTest, PlotNamesTheChosenPidsWithoutGapsAndPlacesThePictureBelowThem) {
    test::TempDir dir;
    test::WriteFile(dir.File("plot.bmp"), "BM");
    TripPlotTexts plot{
        2, "VIN1", "Van", "Anna", "2012-05-29", {"Engine RPM", "", "Vehicle speed", ""}, 2, dir.File("plot.bmp")};
    const ReportSheet sheet = TripPlotReport(plot).cells;
    // The first field, 2, is written as 3.
    EXPECT_EQ(RowTexts(sheet, 3, 2).back(), "3");
    EXPECT_EQ(sheet.Text({7, 2}), "2012-05-29");
    // The empty PID names are skipped, so the named ones fill rows 9 and 10 with no gap.
    EXPECT_EQ(sheet.Text({9, 2}), "Engine RPM");
    EXPECT_EQ(sheet.Text({10, 2}), "Vehicle speed");
    EXPECT_EQ(sheet.Text({11, 2}), "");
    ASSERT_TRUE(sheet.picture());
    // The picture starts on the row right after the last name and spans columns 1 to 6, down to
    // row 32.
    EXPECT_EQ(sheet.picture()->range, (CellRange{{11, 1}, {32, 6}}));
    EXPECT_TRUE(sheet.rowFormats().empty());
    EXPECT_TRUE(sheet.note().empty());

    plot.picturePath = dir.File("missing.bmp");
    const ReportSheet without = TripPlotReport(plot).cells;
    EXPECT_FALSE(without.picture());
    // Without the picture file, no picture is placed and the note names the missing file.
    EXPECT_NE(without.note().find("missing.bmp is missing"), std::string::npos);
}

TEST(ReportSheetsTest, TripReportWritesItsHeaderFrameAndTable) {
    TripReportTexts view{4,
                         {"VIN1", "Van", "Anna", "start", "end", "10 km", "50 km/h", "100 km/h"},
                         4,
                         {{"1", "0c", "Engine RPM", "1726", "rpm"}, {"2", "0d", "Vehicle speed", "50", "km/h"}}};
    const ReportSheet sheet = TripReportReport(view).cells;
    // The frame numbers 4 are written as 5, both in the header and in "Frame 5".
    EXPECT_EQ(sheet.Text({3, 3}), "5");
    EXPECT_EQ(sheet.Text({4, 3}), "VIN1");
    EXPECT_EQ(sheet.Text({11, 3}), "100 km/h");
    EXPECT_EQ(sheet.Text({13, 1}), "Frame 5");
    // The name is merged across columns 2 and 3, so the value and unit fall in columns 4 and 5.
    EXPECT_EQ(RowTexts(sheet, 16, 5), (std::vector<std::string>{"2", "Vehicle speed", "", "50", "km/h"}));
    EXPECT_EQ(*sheet.MergeOf({16, 3}), (CellRange{{16, 2}, {16, 3}}));
    EXPECT_EQ(sheet.Format(16)->columns, 5);
    EXPECT_EQ(sheet.Extent().row, 16);
}

// Every title and caption outside the tables fits the room the sinks give it: its own column and the
// empty cells after it. A character of a 10 pt face is taken as wide as the column unit, bold a tenth
// wider, so a text "Diagno" or "Date r" no longer stands cut off in any report.
TEST(ReportSheetsTest, NoTitleOrCaptionOfAComposedReportIsCut) {
    test::RecordingReporter reporter;
    const std::string templates = test::TestEnv("ODRIK_SOURCE_DIR") + "/data/style/report/";
    TripRecord trip;
    trip.vin = "1FTRX18W1XKA12345";
    trip.Vehicle = "Van";
    trip.Driver = "Anna";
    trip.DateF = 20120501;
    const std::vector<Report> reports = {
        HomeReport(List(2, 17), kMay), TripLogReport(List(2, 17), kMay), DiagnosticSummaryReport(List(2, 17), kMay),
        FuelEntriesReport(List(2, 17), kMay), DiagnosticDetailReport(trip, List(2, 5), List(2, 7), List(1, 7))};
    for (const Report& report : reports) {
        const auto sheet = ComposeReport(templates, report.kind, report.cells, reporter);
        ASSERT_TRUE(sheet.has_value());
        for (const auto& [cell, text] : sheet->texts()) {
            const RowFormat* format = sheet->Format(cell.row);
            // Skips cells inside a table row's formatted columns, merged cells and empty texts;
            // only free-standing titles and captions are measured.
            if ((format && cell.column <= format->columns) || sheet->MergeOf(cell) || text.empty()) continue;
            double room = sheet->ColumnWidth(cell.column);
            // Room grows by each following column while it stays empty, unmerged and outside the
            // row's table, looking up to 8 columns past the sheet's extent.
            for (int next = cell.column + 1; next <= sheet->Extent().column + 8; ++next) {
                const CellRef neighbour{cell.row, next};
                const RowFormat* row = sheet->Format(cell.row);
                if (!sheet->Text(neighbour).empty() || sheet->MergeOf(neighbour) || (row && next <= row->columns))
                    break;
                room += sheet->ColumnWidth(next);
            }
            const CellFont font = sheet->Font(cell) ? *sheet->Font(cell) : sheet->font;
            // A size of 0 falls back to the sheet's font size.
            const double size = font.size > 0 ? font.size : sheet->font.size;
            // For example, "Diagnostic" in 10 pt bold needs 10 × 10 / 10 × 1.1 = 11 column units.
            const double needed = static_cast<double>(text.size()) * size / 10 * (font.bold ? 1.1 : 1.0);
            EXPECT_LE(needed, room) << sheet->title << " " << CellAddress(cell) << " \"" << text << "\"";
        }
    }
}

TEST(ReportSheetsTest, ALongTroubleCodeTextWrapsInATallerRow) {
    test::RecordingReporter reporter;
    TripRecord trip;
    TextTable trouble = List(1, 7);
    // 150 characters plus a 45-character description make a 195-character text.
    trouble.rows[0][6] = std::string(150, 'x') + " Random or multiple cylinder misfire detected";
    const auto sheet =
        ComposeReport(test::TestEnv("ODRIK_SOURCE_DIR") + "/data/style/report/", ReportKind::DiagnosticDetail,
                      DiagnosticDetailReport(trip, {}, trouble, {}).cells, reporter);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_TRUE(sheet->wrapText());
    int row = 1;
    while (sheet->Text({row, 4}) != trouble.rows[0][6] && row < 100) ++row;
    ASSERT_LT(row, 100);
    EXPECT_GE(sheet->RowHeight(row), 3 * 13.0);  // about 200 characters over 59 of width: four lines
    EXPECT_EQ(sheet->RowHeight(row - 1), ReportSheet::kDefaultRowHeight);  // the headings' row keeps its height
}

}  // namespace
}  // namespace odrik::vm
