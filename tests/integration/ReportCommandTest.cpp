// odrik-cli report: the page and trip reports of a home folder whose trip database the test fills,
// read back as a spreadsheet reader, a CSV reader and a PDF renderer would.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliHomeTest.h"
#include "support/XlsxReading.h"

namespace odrik::test {
namespace {

class ReportCommandTest : public CliHomeTest {
protected:
    // The sample trip, 10 km at 100 km/h at most, with readiness words and two stored trouble codes.
    int32_t StoreTrip(int32_t dateF, int32_t timeF, const std::string& vehicle, const std::string& driver) {
        TripRecord trip = SampleTrip(dateF, timeF, vehicle, driver);
        trip.Distance = 10.0f;
        trip.MaxSpeed = 100;
        trip.im = "012301230123";
        trip.dtcFrames = {{dateF, timeF + 1, "01 43 02 00 ", ""}};
        return Store(trip);
    }
};

TEST_F(ReportCommandTest, HomeReportFillsTheTemplatesSheetWithFramedRows) {
    StoreTrip(20120529, 3600, "Van", "Anna");
    StoreTrip(20120530, 3600, "Pickup", "Bob");
    StoreTrip(20120601, 3600, "Van", "Anna");  // outside the range
    const std::string xlsx = home.File("home.xlsx");
    ASSERT_EQ(Run("report home --from 2012-05-01 --to 2012-05-31 --xlsx '" + xlsx + "'").status, 0);
    const auto texts = XlsxCellTexts(xlsx);
    EXPECT_EQ(texts.at("A1"), "Home Summary");      // the template's
    EXPECT_EQ(texts.at("A6"), "Fuel Consumption");  // the template's heading row
    EXPECT_EQ(texts.at("B3"), "2012-05-01 - 2012-05-31");
    EXPECT_EQ(texts.at("B7"), "10km");
    EXPECT_EQ(texts.at("C7"), "100km/h");
    EXPECT_EQ(texts.at("K7"), "1HGCM82633A004352");
    EXPECT_EQ(texts.at("L7"), "Pickup");
    EXPECT_EQ(texts.at("M8"), "Anna");
    EXPECT_EQ(texts.count("A9"), 0u);
    const std::string sheet = Unzip(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<c r=\"M8\" s="), std::string::npos);
    EXPECT_EQ(sheet.find("<c r=\"N8\""), std::string::npos);
    EXPECT_NE(sheet.find("<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\""), std::string::npos);
    EXPECT_NE(sheet.find("Page &amp;P of &amp;N"), std::string::npos);  // the printed pages' footer
    // Figures are numbers a spreadsheet can sum, shown through formats as the page shows them.
    const auto numbers = XlsxNumberCells(xlsx);
    ASSERT_EQ(numbers.count("B7"), 1u);
    EXPECT_DOUBLE_EQ(numbers.at("B7").value, 10);
    EXPECT_EQ(numbers.at("B7").format, "0\"km\"");
    EXPECT_EQ(numbers.at("C7").format, "0\"km/h\"");
    EXPECT_EQ(numbers.count("K7"), 0u);  // the VIN, a name and a time stay texts
    EXPECT_EQ(numbers.count("L7"), 0u);

    // In the other unit system, the same rows in miles.
    WriteFile(home.File("Odrik.ini"), "[Units]\nMetric=0\n");
    ASSERT_EQ(Run("report home --from 2012-05-01 --to 2012-05-31 --vehicle Van --xlsx '" + xlsx + "'").status, 0);
    const auto imperial = XlsxCellTexts(xlsx);
    EXPECT_EQ(imperial.at("B7"), "6.214miles");
    EXPECT_DOUBLE_EQ(XlsxNumberCells(xlsx).at("B7").value, 6.214);
    EXPECT_EQ(XlsxNumberCells(xlsx).at("B7").format, "0.000\"miles\"");
    EXPECT_EQ(imperial.at("L7"), "Van");
    EXPECT_EQ(imperial.count("L8"), 0u);
}

TEST_F(ReportCommandTest, TripLogCsvAndDiagnosticDetailPdf) {
    const int32_t id = StoreTrip(20120529, 3600, "Van", "Anna");
    const std::string csv = home.File("trips.csv");
    ASSERT_EQ(Run("report triplog --from 2012-05-29 --to 2012-05-29 --csv '" + csv + "'").status, 0);
    const std::string text = ReadFile(csv);
    EXPECT_EQ(text.rfind("Start Time,End Time,Fuel Consumption,", 0), 0u) << text;
    EXPECT_NE(text.find("\r\n2012-05-29 01:00:00,2012-05-29 01:00:02,NA,10km,100km/h,50km/h,"), std::string::npos)
        << text;

    const std::string detail = home.File("detail.xlsx");
    ASSERT_EQ(Run("report diagnostic-detail " + std::to_string(id) + " --xlsx '" + detail + "'").status, 0);
    const auto texts = XlsxCellTexts(detail);
    EXPECT_EQ(texts.at("C3"), "1HGCM82633A004352");
    EXPECT_EQ(texts.at("H10"), "OFF");
    EXPECT_EQ(texts.at("H12"), "not complete");
    EXPECT_EQ(texts.at("A23"), "Trouble");
    EXPECT_EQ(texts.at("C25"), "Stored");
    EXPECT_EQ(texts.at("C26"), "Stored");
    EXPECT_EQ(texts.at("A28"), "Freeze Frame");
    const std::string sheet = Unzip(detail, "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<mergeCell ref=\"D25:J25\"/>"), std::string::npos);

    const std::string pdf = home.File("detail.pdf");
    ASSERT_EQ(Run("report diagnostic-detail " + std::to_string(id) + " --pdf '" + pdf + "'").status, 0);
    EXPECT_EQ(RunCommand("pdftoppm -r 40 -png -f 1 -l 1 '" + pdf + "' '" + home.File("page") + "'").status, 0);
    EXPECT_TRUE(std::filesystem::exists(home.File("page-1.png")));

    const std::string report = home.File("trip.xlsx");
    ASSERT_EQ(Run("report trip " + std::to_string(id) + " --frame 2 --xlsx '" + report + "'").status, 0);
    const auto trip = XlsxCellTexts(report);
    EXPECT_EQ(trip.at("C3"), "1");
    EXPECT_EQ(trip.at("C9"), "10 km");
    EXPECT_EQ(trip.at("A13"), "Frame 2");
    EXPECT_EQ(trip.at("E16"), "km/h");
    EXPECT_EQ(trip.at("D16"), "51.000000");
}

TEST_F(ReportCommandTest, ABrokenTemplateOrBadArgumentsWriteNothing) {
    const std::string out = home.File("fuel.xlsx");
    ASSERT_EQ(Run("report fuel --xlsx '" + out + "'").status, 0);  // also seeds the home folder
    std::filesystem::remove(out);
    // (A missing template comes back from the share folder: the home folder is seeded with what it lacks.)
    WriteFile(home.File("style/report/FuelEntry.txt"), "sheet sheet1\nwidth A\n");
    EXPECT_EQ(Run("report fuel --xlsx '" + out + "'").status, 1);
    EXPECT_EQ(Run("report weekly --xlsx '" + out + "'").status, 2);
    EXPECT_EQ(Run("report home").status, 2);
    EXPECT_EQ(Run("report home --xlsx a.xlsx --csv b.csv").status, 2);
    EXPECT_EQ(Run("report trip 99 --xlsx '" + out + "'").status, 1);
    EXPECT_EQ(Run("report home --xlsx '" + home.File("no/folder/x.xlsx") + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace odrik::test
