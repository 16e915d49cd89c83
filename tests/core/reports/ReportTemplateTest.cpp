/*
 * Checks the line-based report templates: every shipped template loads, and each statement sets
 * its part of a ReportSheet. "msg:" texts follow the loaded message catalogue. A faulty template
 * fails with a message naming its line and leaves the sheet untouched. ComposeReport reports a
 * missing or broken template file through the reporter. Overlay lays a report's own cells over the
 * template's.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/Messages.h"
#include "core/reports/ReportOutput.h"
#include "core/reports/ReportTemplate.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// Every report kind, so every shipped template file is loaded.
const ReportKind kAllKinds[] = {
    ReportKind::HomeSummary,      ReportKind::TripLogSummary,     ReportKind::DiagnosticSummary,
    ReportKind::DiagnosticDetail, ReportKind::FuelEntries,        ReportKind::TripPlot,
    ReportKind::TripReport,       ReportKind::TroubleCodeHistory, ReportKind::Scorecard};

TEST(ReportTemplateTest, EveryShippedTemplateReadsAndHoldsATitle) {
    // The source tree comes from an environment variable, so the test reads the templates as they
    // ship.
    const std::string dir = TestEnv("ODRIK_SOURCE_DIR") + "/data/style/report/";
    for (ReportKind kind : kAllKinds) {
        ReportSheet sheet;
        std::string error;
        ASSERT_TRUE(LoadReportTemplate(dir + TemplateFileName(kind), sheet, error))
            << TemplateFileName(kind) << ": " << error;
        EXPECT_FALSE(sheet.title.empty());
        // {1, 1} is cell A1, which every template fills.
        EXPECT_FALSE(sheet.Text({1, 1}).empty());
    }
}

TEST(ReportTemplateTest, StatementsSetTheSheet) {
    ReportSheet sheet;
    std::string error;
    // The comment line's unbalanced quote must be ignored, the text line's leading spaces are
    // allowed, and \" inside a quoted text stands for a quote.
    ASSERT_TRUE(
        ParseReportTemplate("# a comment \"with a quote\n"
                            "sheet sheet1\n"
                            "title \"Home Summary\"\n"
                            "page landscape\n"
                            "paper letter\n"
                            "margins 0.5 0.5 1 1\n"
                            "fit none\n"
                            "font \"DejaVu Sans\" 9\n"
                            "width B:D 12.5\n"
                            "height 1 24\n"
                            "  text A1 \"Say \\\"hi\\\"\" bold size 16 color 11\n"
                            "merge A1:F1\n"
                            "frame 6 13 heading\n",
                            sheet, error))
        << error;
    EXPECT_EQ(sheet.title, "Home Summary");
    EXPECT_EQ(sheet.page.orientation, PageOrientation::Landscape);
    EXPECT_EQ(sheet.page.paper, PaperSize::Letter);
    EXPECT_DOUBLE_EQ(sheet.page.marginTop, 1);
    EXPECT_FALSE(sheet.page.fitToWidth);
    EXPECT_EQ(sheet.font.name, "DejaVu Sans");
    // "width B:D" sets columns 2 to 4, so column 1 keeps the default while column 3 gets 12.5.
    EXPECT_DOUBLE_EQ(sheet.ColumnWidth(1), ReportSheet::kDefaultColumnWidth);
    EXPECT_DOUBLE_EQ(sheet.ColumnWidth(3), 12.5);
    EXPECT_DOUBLE_EQ(sheet.RowHeight(1), 24);
    EXPECT_EQ(sheet.Text({1, 1}), "Say \"hi\"");
    ASSERT_NE(sheet.Font({1, 1}), nullptr);
    EXPECT_TRUE(sheet.Font({1, 1})->bold);
    EXPECT_EQ(sheet.Font({1, 1})->colorIndex, 11);
    // merge A1:F1 ends in column 6, so {1, 6} lies inside the merge.
    ASSERT_NE(sheet.MergeOf({1, 6}), nullptr);
    ASSERT_NE(sheet.Format(6), nullptr);
    EXPECT_TRUE(sheet.Format(6)->heading);
    EXPECT_EQ(sheet.Format(6)->columns, 13);
}

// "msg:ID" is the message in the program's language; a word that only looks like one stays as written.
TEST(ReportTemplateTest, MessageTextsFollowTheLoadedCatalogue) {
    // 99999 is an id with no message and stays as written; the quoted "msg:12x" is plain text, so
    // it is never looked up.
    const std::string text =
        "sheet sheet1\ntitle msg:3641\ntext A1 msg:262 bold\ntext A2 msg:99999\ntext A3 \"msg:12x\"\n";
    TempDir dir;
    // A catalogue line holds an id, a tab and the text; this one translates only 3641.
    WriteFile(dir.File("de.lng"), "3641\tFahrtbericht\n");
    for (const bool german : {false, true}) {
        if (german) {
            ASSERT_TRUE(Messages().LoadCatalogue(dir.File("de.lng")));
        }
        ReportSheet sheet;
        std::string error;
        ASSERT_TRUE(ParseReportTemplate(text, sheet, error)) << error;
        EXPECT_EQ(sheet.title, german ? "Fahrtbericht" : "Trip Detail Report View");
        EXPECT_EQ(sheet.Text({1, 1}), "Vehicle");  // not in the catalogue: the built-in English
        EXPECT_EQ(sheet.Text({2, 1}), "msg:99999");
        EXPECT_EQ(sheet.Text({3, 1}), "msg:12x");
    }
    // Messages() is shared by all tests, so the loaded catalogue is cleared to restore English for
    // them.
    Messages().ClearCatalogue();
}

TEST(ReportTemplateTest, ABrokenTemplateNamesItsLineAndLeavesTheSheetAlone) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "the template is empty"},
        {"title \"x\"\n", "line 1: a template starts with the line: sheet sheet1"},
        {"sheet Sheet2\n", "line 1: a template starts"},
        {"sheet sheet1\n\nfrobnicate A1\n", "line 3: unknown word 'frobnicate'"},
        {"sheet sheet1\ntext A1 \"open\n", "line 2: a quoted text is not closed"},
        {"sheet sheet1\ntext 1A \"x\"\n", "line 2: 'text' is written: text CELL"},
        {"sheet sheet1\ntext A1 \"x\" italic\n", "line 2: 'text' is written"},
        {"sheet sheet1\nmerge C1:A1\n", "line 2: 'merge' is written: merge CELL:CELL"},
        {"sheet sheet1\nwidth A:AA 3\n", "line 2: 'width' is written"},
        {"sheet sheet1\nframe 6 27 data\n", "line 2: 'frame' is written"},
        {"sheet sheet1\nmargins 1 1 1\n", "line 2: 'margins' is written"},
        {"sheet sheet1\npage sideways\n", "line 2: 'page' is written"},
        // Sizes a template never needs: refused when read, before anything is laid out.
        {"sheet sheet1\ntext A100000 \"far\"\n", "line 2: 'text' is written"},
        {"sheet sheet1\ntext A1001 \"far\"\n", "line 2: 'text' is written"},
        {"sheet sheet1\nmerge A1:B5000\n", "line 2: 'merge' is written"},
        {"sheet sheet1\nheight 100000 12\n", "line 2: 'height' is written"},
        {"sheet sheet1\nframe 2000 3 data\n", "line 2: 'frame' is written"},
        {"sheet sheet1\nwidth A nan\n", "line 2: 'width' is written"},
        {"sheet sheet1\nwidth A 256\n", "line 2: 'width' is written"},
        {"sheet sheet1\nheight 3 nan\n", "line 2: 'height' is written"},
        {"sheet sheet1\nfont \"Arial\" nan\n", "line 2: 'font' is written"},
        {"sheet sheet1\nfont \"Arial\" 1e9\n", "line 2: 'font' is written"},
        {"sheet sheet1\nmargins nan 1 1 1\n", "line 2: 'margins' is written"},
        {"sheet sheet1\ntext A1 \"x\" size NAN\n", "line 2: 'text' is written"},
    };
    for (const auto& c : cases) {
        ReportSheet sheet;
        sheet.SetText({9, 9}, "kept");
        std::string error;
        // Each case must fail with an error that starts with its expected text (rfind at 0 is a
        // prefix test), and cell {9, 9}, set beforehand, must keep its text.
        EXPECT_FALSE(ParseReportTemplate(c.text, sheet, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(sheet.Text({9, 9}), "kept");
    }
}

TEST(ReportTemplateTest, AMissingOrBrokenTemplateIsReportedAndGivesNoSheet) {
    TempDir dir;
    RecordingReporter reporter;
    ReportSheet cells;
    // The folder is empty, so the Home Summary template cannot be read; one message names its
    // file.
    EXPECT_FALSE(ComposeReport(dir.path() + "/", ReportKind::HomeSummary, cells, reporter));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].text.find("Home Summary.txt cannot be read"), std::string::npos);

    WriteFile(dir.File("FuelEntry.txt"), "sheet sheet1\nwidth A\n");
    EXPECT_FALSE(ComposeReport(dir.path() + "/", ReportKind::FuelEntries, cells, reporter));
    // The reporter keeps earlier messages, so the second failure is the second entry.
    ASSERT_EQ(reporter.messages.size(), 2u);
    EXPECT_NE(reporter.messages[1].text.find("FuelEntry.txt is broken: line 2"), std::string::npos);
}

TEST(ReportTemplateTest, TheReportsCellsWinOverTheTemplates) {
    ReportSheet sheet;
    std::string error;
    ASSERT_TRUE(
        ParseReportTemplate("sheet sheet1\ntext B3 \"placeholder\"\nmerge B3:C3\ntext A1 \"Title\"\n", sheet, error));
    ReportSheet report;
    report.SetText({3, 2}, "2012-05-01 - 2012-05-31");
    report.MergeAcross(3, 2, 4);
    report.FormatRow(7, 13, false);
    // Where the report has text or merges they replace the template's: B3's placeholder and its
    // B3:C3 merge give way to the report's B3:D3. A1, which the report leaves empty, keeps the
    // template's text. The extent grows to the report's framed row 7, 13 columns wide.
    sheet.Overlay(report);
    EXPECT_EQ(sheet.Text({1, 1}), "Title");
    EXPECT_EQ(sheet.Text({3, 2}), "2012-05-01 - 2012-05-31");
    ASSERT_EQ(sheet.merges().size(), 1u);
    EXPECT_EQ(sheet.merges()[0], (CellRange{{3, 2}, {3, 4}}));
    EXPECT_EQ(sheet.Extent(), (CellRef{7, 13}));
}

}  // namespace
}  // namespace odrik::test
