// Reports: the PDF of a trip log sheet of 1,000, 4,000 and a year's 6,667 rows, beside the least
// work a PDF of those cells needs (each cell's text and place written once into the page streams).
// The work must grow with rows x columns: the per-row times of the three sizes should agree.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchFolder.h"
#include "PairedRuns.h"
#include "core/reports/ReportFiles.h"
#include "core/reports/ReportSheet.h"

namespace odrik {
namespace {

constexpr int kColumns = 13;  // the trip log's columns with the running number
constexpr int kFirstRow = 5;  // below the title and headings

// A trip log sheet: a title, a framed heading row and `rows` framed rows of trip texts.
ReportSheet TripLogSheet(int rows) {
    ReportSheet sheet;
    sheet.page.orientation = PageOrientation::Landscape;
    sheet.MergeAcross(1, 1, 8);
    sheet.SetText({1, 1}, "Trip Log");
    sheet.SetText({2, 1}, "2011-01-01 - 2011-12-31");
    for (int column = 1; column <= kColumns; ++column) {
        sheet.SetText({kFirstRow - 1, column}, "Heading " + std::to_string(column));
        sheet.SetColumnWidth(column, column == 3 || column == 4 ? 18 : 10);
    }
    sheet.FormatRow(kFirstRow - 1, kColumns, true);
    char text[32];
    for (int i = 0; i < rows; ++i) {
        const int row = kFirstRow + i;
        sheet.SetText({row, 1}, std::to_string(i + 1));
        std::snprintf(text, sizeof text, "2011-%.2d-%.2d 08:%.2d:00", 1 + i % 12, 1 + i % 28, i % 60);
        sheet.SetText({row, 2}, text);
        sheet.SetText({row, 3}, text);
        sheet.SetText({row, 4}, i % 3 == 0 ? "Shop's van" : "Sedan");
        for (int column = 5; column <= kColumns; ++column) {
            std::snprintf(text, sizeof text, "%d.%d", (i * column) % 997, i % 10);
            sheet.SetText({row, column}, text);
        }
        sheet.FormatRow(row, kColumns, false);
    }
    return sheet;
}

// Every cell's text and place once into a content stream, as the PDF's pages hold them.
std::string CellsOnce(const ReportSheet& sheet) {
    std::string content;
    char op[96];
    for (const auto& [cell, text] : sheet.texts()) {
        std::snprintf(op, sizeof op, "BT /F1 8 Tf %.2f %.2f Td (", cell.column * 40.0, 800.0 - (cell.row % 40) * 15.0);
        content += op;
        content += text;
        content += ") Tj ET\n0 0 0 RG 0.5 w 1 1 m 2 2 l S\n";
    }
    return content;
}

void BM_TripLogPdfBesideCellsOnce(benchmark::State& state) {
    const auto rows = static_cast<int>(state.range(0));
    const ReportSheet sheet = TripLogSheet(rows);
    bench::BenchFolder folder;
    const std::string path = folder.File("trip-log.pdf");
    bench::RunPaired(
        state, "pdf", "floor",
        [&] {
            std::string error;
            bool written = false;
            const bench::Times times = bench::TimesOf([&] { written = WritePdf(sheet, path, error); });
            if (!written) std::abort();
            return times;
        },
        [&] {
            std::string content;
            const bench::Times times = bench::TimesOf([&] {
                content = CellsOnce(sheet);
                std::string error;
                if (!WriteWholeFile(path + ".floor", content, error)) std::abort();
            });
            return times;
        });
    state.counters["rows"] = rows;
    state.counters["pdf_us_per_row"] = state.counters["pdf_ms"] * 1e3 / rows;
}
BENCHMARK(BM_TripLogPdfBesideCellsOnce)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(6667)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace
}  // namespace odrik

BENCHMARK_MAIN();
