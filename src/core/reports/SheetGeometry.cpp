#include "core/reports/SheetGeometry.h"

#include <cmath>

namespace odrik {
namespace {

constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;
constexpr double kPointsPerPixel = 0.75;

}  // namespace

double ColumnWidthPixels(double characters) {
    if (characters < 1) return std::floor(characters * (kDigitPixels + kPaddingPixels) + 0.5);
    return std::floor(characters * kDigitPixels + 0.5) + kPaddingPixels;
}

double ColumnLeftPoints(const ReportSheet& sheet, int column) {
    double left = 0;
    for (int c = 1; c < column; ++c) left += ColumnWidthPixels(sheet.ColumnWidth(c)) * kPointsPerPixel;
    return left;
}

double RowTopPoints(const ReportSheet& sheet, int row) {
    double top = 0;
    for (int r = 1; r < row; ++r) top += sheet.RowHeight(r);
    return top;
}

SheetRect RangeRect(const ReportSheet& sheet, const CellRange& range) {
    const double left = ColumnLeftPoints(sheet, range.first.column);
    const double top = RowTopPoints(sheet, range.first.row);
    return {left, top, ColumnLeftPoints(sheet, range.last.column + 1) - left,
            RowTopPoints(sheet, range.last.row + 1) - top};
}

}  // namespace odrik
