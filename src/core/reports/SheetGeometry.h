#pragma once
#include <cstddef>
#include <vector>

#include "core/reports/ReportSheet.h"

namespace odrik {

// Where a sheet's cells stand, as a spreadsheet shows it: column widths in characters of the
// default font become 7 pixels each and 5 of padding; a point is 4/3 of a pixel.
double ColumnWidthPixels(double characters);
double ColumnLeftPoints(const ReportSheet& sheet, int column);
double RowTopPoints(const ReportSheet& sheet, int row);

// The rectangle of a range, in points from the sheet's top left corner.
struct SheetRect {
    double left = 0, top = 0, width = 0, height = 0;
};
SheetRect RangeRect(const ReportSheet& sheet, const CellRange& range);

// The same measures for a whole sheet at once: row tops and column lefts summed once, and the
// merges of each row, so that laying out a sheet costs its rows times its columns and no more.
// Valid for the sheet it was made from, while that is not changed.
class SheetGrid {
public:
    explicit SheetGrid(const ReportSheet& sheet);

    double ColumnLeft(int column) const { return Offset(columnLefts_, column, columnWidth_); }
    double RowTop(int row) const { return Offset(rowTops_, row, ReportSheet::kDefaultRowHeight); }
    SheetRect Range(const CellRange& range) const;
    // sheet.MergeOf, looked up among the merges of the cell's row only.
    const CellRange* MergeOf(const ReportSheet& sheet, CellRef cell) const;

private:
    // offsets[i] is where line i + 1 begins; past the table each line takes `step`.
    static double Offset(const std::vector<double>& offsets, int line, double step);

    std::vector<double> columnLefts_;
    std::vector<double> rowTops_;
    double columnWidth_ = 0;                      // of a column of the default width, in points
    std::vector<std::vector<size_t>> rowMerges_;  // row r: the indices of the merges it crosses
};

}  // namespace odrik
