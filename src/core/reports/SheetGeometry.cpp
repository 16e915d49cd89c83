/*
 * Turns a sheet's column widths (in characters) and row heights (in points) into positions in
 * points from its top left corner. The free functions sum from column or row 1 on every call, so
 * their cost grows with the index. SheetGrid sums once into prefix tables and indexes the merges
 * by row. It keeps indices into sheet.merges(), so it must be rebuilt after the sheet changes.
 */
#include "core/reports/SheetGeometry.h"

#include <algorithm>
#include <cmath>

namespace odrik {
namespace {

constexpr double kDigitPixels = 7;
constexpr double kPaddingPixels = 5;
constexpr double kPointsPerPixel = 0.75;

}  // namespace

double ColumnWidthPixels(double characters) {
    // Below one character the padding scales with the width: 0.5 gives floor(6 + 0.5) = 6 pixels,
    // and 0 gives 0. The default 8.43 gives floor(59.01 + 0.5) + 5 = 64 pixels, which is 48
    // points.
    if (characters < 1) return std::floor(characters * (kDigitPixels + kPaddingPixels) + 0.5);
    return std::floor(characters * kDigitPixels + 0.5) + kPaddingPixels;
}

double ColumnLeftPoints(const ReportSheet& sheet, int column) {
    double left = 0;
    // With default widths, column 3 starts at 2 * 48 = 96 points.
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
    // The right and bottom edges are the left and top of the column and row after the range, so
    // A1:B2 with defaults is 96 by 30 points.
    return {left, top, ColumnLeftPoints(sheet, range.last.column + 1) - left,
            RowTopPoints(sheet, range.last.row + 1) - top};
}

SheetGrid::SheetGrid(const ReportSheet& sheet)
    : columnWidth_(ColumnWidthPixels(ReportSheet::kDefaultColumnWidth) * kPointsPerPixel) {
    const CellRef extent = sheet.Extent();
    int lastColumn = extent.column;
    // The tables also reach the last explicitly sized column or row, so every set width or height
    // is inside them and anything past their end has the default size.
    if (!sheet.columnWidths().empty()) lastColumn = std::max(lastColumn, sheet.columnWidths().rbegin()->first);
    int lastRow = extent.row;
    if (!sheet.rowHeights().empty()) lastRow = std::max(lastRow, sheet.rowHeights().rbegin()->first);
    // Entry i is the left of column i + 1, with one entry more than there are columns, so the
    // right edge of the last column is in the table.
    columnLefts_.assign(1, 0.0);
    for (int c = 1; c <= lastColumn; ++c) {
        columnLefts_.push_back(columnLefts_.back() + ColumnWidthPixels(sheet.ColumnWidth(c)) * kPointsPerPixel);
    }
    rowTops_.assign(1, 0.0);
    for (int r = 1; r <= lastRow; ++r) rowTops_.push_back(rowTops_.back() + sheet.RowHeight(r));
    rowMerges_.resize(static_cast<size_t>(std::max(lastRow, 0)) + 1);
    for (size_t i = 0; i < sheet.merges().size(); ++i) {
        const CellRange& range = sheet.merges()[i];
        // Rows are clamped to 1..lastRow, and entry 0 of rowMerges_ stays empty.
        for (int r = std::max(range.first.row, 1); r <= std::min(range.last.row, lastRow); ++r) {
            rowMerges_[static_cast<size_t>(r)].push_back(i);
        }
    }
}

double SheetGrid::Offset(const std::vector<double>& offsets, int line, double step) {
    if (line <= 1) return 0;
    const auto index = static_cast<size_t>(line - 1);
    if (index < offsets.size()) return offsets[index];
    // Example: with rows 1 to 3 summed (4 entries), row 6 is offsets[3] + (5 - 3) * 15, the
    // table's end plus two default rows.
    return offsets.back() + static_cast<double>(index - (offsets.size() - 1)) * step;
}

SheetRect SheetGrid::Range(const CellRange& range) const {
    const double left = ColumnLeft(range.first.column);
    const double top = RowTop(range.first.row);
    return {left, top, ColumnLeft(range.last.column + 1) - left, RowTop(range.last.row + 1) - top};
}

const CellRange* SheetGrid::MergeOf(const ReportSheet& sheet, CellRef cell) const {
    // Rows outside the index fall back to the sheet's own linear search.
    if (cell.row < 1 || static_cast<size_t>(cell.row) >= rowMerges_.size()) return sheet.MergeOf(cell);
    for (const size_t index : rowMerges_[static_cast<size_t>(cell.row)]) {
        const CellRange& range = sheet.merges()[index];
        if (range.Contains(cell)) return &range;
    }
    return nullptr;
}

}  // namespace odrik
