#pragma once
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

}  // namespace odrik
