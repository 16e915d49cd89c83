// The report's file sinks, read back as a reader would: the workbook unzipped and its XML read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/reports/NumberCells.h"
#include "core/reports/ReportFiles.h"
#include "core/reports/SheetGeometry.h"
#include "core/reports/SheetPages.h"
#include "core/reports/XlsxWriter.h"
#include "support/TestSupport.h"
#include "support/XlsxReading.h"

namespace odrik::test {
namespace {

// A 4 x 2 picture, 24 bits a pixel, bottom row first.
void WriteBmp(const std::string& path) {
    // A 54-byte header (14-byte file header plus 40-byte info header), then two rows of 4 pixels
    // at 3 bytes each; 12 bytes is already a multiple of 4, so rows need no padding.
    std::vector<uint8_t> b(54 + 2 * 12, 0);
    // Writes `value` little-endian into `bytes` bytes starting at `at`.
    auto put = [&b](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    // Total file size, then the offset of the pixel data, which follows the 54-byte header.
    put(2, static_cast<uint32_t>(b.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 4, 4);
    // A positive height stores the rows bottom-up, so the first row in the buffer is the picture's
    // bottom row.
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    // Pixels are stored blue, green, red, so the third byte of each is red.
    for (size_t i = 54; i < 54 + 12; i += 3) b[i + 2] = 0xFF;  // the bottom row red
    // The temporary stream is closed at the end of the statement, before the writer reads the
    // picture.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Cells are addressed as {row, column} from 1, and MergeAcross takes a row and its first and last
// column. Rows 9 and 10 are framed ten columns wide, row 9 as the heading. With an empty path the
// sheet has no picture.
ReportSheet SampleSheet(const std::string& picture) {
    ReportSheet sheet;
    sheet.title = "Diagnostic Detail";
    sheet.SetText({1, 1}, "Diagnostic Detail");
    sheet.MergeAcross(8, 1, 3);
    sheet.SetText({8, 1}, "I/M Readiness");
    sheet.FormatRow(9, 10, true);
    sheet.MergeAcross(9, 1, 7);
    sheet.SetText({9, 1}, "Monitor");
    sheet.MergeAcross(9, 8, 10);
    sheet.SetText({9, 8}, "Status");
    sheet.FormatRow(10, 10, false);
    // The comma and the quotes make the CSV writer quote the field and double the inner quotes.
    sheet.SetText({10, 1}, "Misfire, \"monitor\"");
    sheet.SetText({10, 8}, "complete");
    sheet.SetColumnWidth(1, 20);
    if (!picture.empty()) sheet.SetPicture({picture, {{11, 1}, {32, 6}}});
    return sheet;
}

TEST(ReportFilesTest, TheWorkbookHoldsSheet1WithTheCellsMergesBordersAndPicture) {
    TempDir dir;
    WriteBmp(dir.File("plot.bmp"));
    const std::string path = dir.File("report.xlsx");
    std::string error;
    // On failure WriteXlsx returns false and leaves its reason in `error`.
    ASSERT_TRUE(WriteXlsx(SampleSheet(dir.File("plot.bmp")), path, error)) << error;

    EXPECT_NE(Unzip(path, "xl/workbook.xml").find("<sheet name=\"sheet1\""), std::string::npos);
    const auto texts = XlsxCellTexts(path);
    EXPECT_EQ(texts.at("A1"), "Diagnostic Detail");
    EXPECT_EQ(texts.at("A8"), "I/M Readiness");
    EXPECT_EQ(texts.at("A9"), "Monitor");
    EXPECT_EQ(texts.at("H9"), "Status");
    EXPECT_EQ(texts.at("A10"), "Misfire, \"monitor\"");
    const std::string sheet = Unzip(path, "xl/worksheets/sheet1.xml");
    // Column numbers become letters: 1 to 3 gives A8:C8, 1 to 7 gives A9:G9 and 8 to 10 gives
    // H9:J9.
    for (const char* merge : {"A8:C8", "A9:G9", "H9:J9"}) {
        EXPECT_NE(sheet.find(std::string("<mergeCell ref=\"") + merge + "\"/>"), std::string::npos) << merge;
    }
    // Every framed cell carries a style; the styles hold the thin border, the heading fill and the table font.
    EXPECT_NE(sheet.find("<c r=\"J10\" s="), std::string::npos);
    const std::string styles = Unzip(path, "xl/styles.xml");
    EXPECT_NE(styles.find("<left style=\"thin\">"), std::string::npos);
    EXPECT_NE(styles.find("<fgColor rgb=\"FFC0C0C0\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<name val=\"Microsoft Sans Serif\"/>"), std::string::npos);
    EXPECT_NE(styles.find("<color rgb=\"FF000080\"/>"), std::string::npos);
    // The picture anchored from A11 (column 0, row 10) to the cell after F32.
    const std::string drawing = Unzip(path, "xl/drawings/drawing1.xml");
    // Anchor columns and rows count from 0, so A11 is column 0, row 10, and the end one past F32
    // is column 6, row 32.
    EXPECT_NE(drawing.find("<xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>10</xdr:row>"),
              std::string::npos);
    EXPECT_NE(drawing.find("<xdr:to><xdr:col>6</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>32</xdr:row>"),
              std::string::npos)
        << drawing;
}

TEST(ReportFilesTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing) {
    TempDir dir;
    const std::string missingFolder = dir.File("no/such/folder/report");
    // All three writers share one signature, so each is tried on the same missing folder.
    for (auto write : {WriteXlsx, WriteCsv, WritePdf}) {
        std::string error;
        EXPECT_FALSE(write(SampleSheet(""), missingFolder, error));
        EXPECT_FALSE(error.empty());
    }
    // None of the writers creates the missing folders on its way to failing.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

TEST(ReportFilesTest, CsvHoldsTheFramedRowsWithoutTheMergedOverCells) {
    // Only the framed rows 9 and 10 appear. In row 9 the merges over columns 1–7 and 8–10 leave
    // just two fields. Row 10 has no merges, so it keeps all ten fields: the text, six empty
    // fields, "complete" in field 8, then two empty fields. Lines end in CRLF.
    EXPECT_EQ(SheetCsvText(SampleSheet("")), "Monitor,Status\r\n\"Misfire, \"\"monitor\"\"\",,,,,,,complete,,\r\n");
}

TEST(ReportFilesTest, PdfPagesKeepThePictureWholeAndEveryRowOnce) {
    TempDir dir;
    WriteBmp(dir.File("plot.bmp"));
    ReportSheet sheet = SampleSheet(dir.File("plot.bmp"));
    // Seventy more rows in column 8 push the sheet onto at least two pages.
    for (int row = 11; row <= 80; ++row) sheet.SetText({row, 8}, "row " + std::to_string(row));
    const SheetPages pages = LayOutPages(sheet);
    ASSERT_GE(pages.pages.size(), 2u);
    EXPECT_EQ(pages.pages.front().first, 1);
    // Each page starts on the row after the previous page's last row, so no row is lost or
    // repeated.
    for (size_t i = 1; i < pages.pages.size(); ++i) EXPECT_EQ(pages.pages[i].first, pages.pages[i - 1].last + 1);
    EXPECT_EQ(pages.pages.back().last, 80);
    int pictures = 0;
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        for (const PageItem& item : PageItems(sheet, pages, i)) {
            if (item.kind != PageItem::Picture) continue;
            ++pictures;
            // Margins are in inches and page coordinates in points (72 to the inch); the picture's
            // bottom edge must stay above the bottom margin, with 0.01 points allowed for
            // rounding.
            EXPECT_LE(item.rect.top + item.rect.height, pages.paperHeight - sheet.page.marginBottom * 72 + 0.01);
        }
    }
    // Exactly one picture item over all pages means the picture was neither split nor repeated.
    EXPECT_EQ(pictures, 1);

    std::string error;
    ASSERT_TRUE(WritePdf(sheet, dir.File("report.pdf"), error)) << error;
    const std::string pdf = ReadFile(dir.File("report.pdf"));
    // rfind at position 0 is a prefix test: the file must start with this header.
    EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
    // The page tree's count must equal the laid-out page count.
    EXPECT_NE(pdf.find("/Count " + std::to_string(pages.pages.size())), std::string::npos);
    EXPECT_NE(pdf.find("(I/M Readiness) Tj"), std::string::npos);
    // Every page says where it stands in the whole, in its bottom margin.
    const std::string last =
        "(Page " + std::to_string(pages.pages.size()) + " of " + std::to_string(pages.pages.size()) + ") Tj";
    EXPECT_NE(pdf.find("(Page 1 of " + std::to_string(pages.pages.size()) + ") Tj"), std::string::npos);
    EXPECT_NE(pdf.find(last), std::string::npos);
    const std::vector<PageItem> items = PageItems(sheet, pages, 0);
    // The page number is the page's last item, placed below the bottom margin line.
    const PageItem& footer = items.back();
    EXPECT_GT(footer.rect.top, pages.paperHeight - sheet.page.marginBottom * 72);
}

// With wrapping on (long trouble-code texts), only the table's cells wrap: a title runs on over the
// empty cells beside it in the PDF, the preview and the workbook, never cut at its first column.
TEST(ReportFilesTest, OnlyTheTablesCellsWrap) {
    TempDir dir;
    ReportSheet sheet = SampleSheet("");
    sheet.SetWrapText(true);
    const SheetPages pages = LayOutPages(sheet);
    bool titleSeen = false;
    for (const PageItem& item : PageItems(sheet, pages, 0)) {
        if (item.kind != PageItem::Text) continue;
        if (item.text == "Diagnostic Detail") {
            titleSeen = true;
            EXPECT_FALSE(item.wrap);
            // RangeRect is in sheet units and pages.scale brings it to the page, so the title
            // spans more than one and a half widths of column A.
            EXPECT_GT(item.rect.width, 1.5 * RangeRect(sheet, {{1, 1}, {1, 1}}).width * pages.scale);
        }
        if (item.text == "Misfire, \"monitor\"") {
            EXPECT_TRUE(item.wrap);
        }
    }
    EXPECT_TRUE(titleSeen);
    std::string error;
    ASSERT_TRUE(WriteXlsx(sheet, dir.File("wrapped.xlsx"), error)) << error;
    const std::string styles = Unzip(dir.File("wrapped.xlsx"), "xl/styles.xml");
    const std::string cells = Unzip(dir.File("wrapped.xlsx"), "xl/worksheets/sheet1.xml");
    // Only the framed cells' style wraps: A1's style carries no wrap.
    const size_t a1 = cells.find("<c r=\"A1\" s=\"");
    ASSERT_NE(a1, std::string::npos);
    const int style = std::stoi(cells.substr(a1 + 13));
    const size_t xfs = styles.find("<cellXfs");
    size_t at = xfs;
    // Counting from the start of cellXfs skips any other xf lists, so after the loop `at` points
    // at the xf with index `style`, counting from 0.
    for (int i = 0; i <= style; ++i) at = styles.find("<xf ", at + 1);
    // A1's xf runs until the next xf or the end of the list, whichever comes first.
    const size_t next = std::min(styles.find("<xf ", at + 1), styles.find("</cellXfs>", at));
    const std::string a1Style = styles.substr(at, next - at);
    EXPECT_EQ(a1Style.find("wrapText"), std::string::npos) << a1Style;
    // Some other style, the framed cells', does turn wrapping on.
    EXPECT_NE(styles.find("wrapText=\"1\""), std::string::npos);
}

TEST(ReportFilesTest, ShownNumbersSplitIntoAValueAndAFormatShowingTheSameText) {
    struct Case {
        const char* text;
        double value;
        const char* format;
    };
    // The format repeats the text's digits as zeros, keeping leading zeros ("007" gives "000"),
    // and quotes the unit suffix with any space before it.
    for (const Case& c : {Case{"10.921km", 10.921, "0.000\"km\""}, Case{"6.5L/100KM", 6.5, "0.0\"L/100KM\""},
                          Case{"40 Liter", 40, "0\" Liter\""}, Case{"3", 3, "0"}, Case{"007", 7, "000"},
                          Case{"-2.25", -2.25, "0.00"}, Case{"62mph", 62, "0\"mph\""}}) {
        const auto number = ParseShownNumber(c.text);
        ASSERT_TRUE(number.has_value()) << c.text;
        EXPECT_DOUBLE_EQ(number->value, c.value) << c.text;
        EXPECT_EQ(number->format, c.format) << c.text;
    }
    // Rejected: texts with no digits, times, dates, a trailing point, two points, a suffix holding
    // a quote, and a bare minus.
    for (const char* text : {"NA", "", "00:12:03", "2024-03-05", "1.", "1.5.3", "12 \"x\"", "km", "-"}) {
        EXPECT_FALSE(ParseShownNumber(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace odrik::test
