/*
 * Implements cell addressing, the palette lookup, and ReportSheet's queries and edits. The sheet
 * keeps each kind of content in its own map, keyed by cell, row or column, so lookups fall back to
 * defaults (empty text, no font, default width and height) wherever nothing was set. Overlay lays
 * a report's sheet over a template's, with the report winning key by key. FitWrappedRows reads
 * column widths and merges, so the heights it sets hold only for the widths and merges present
 * when it runs.
 */
#include "core/reports/ReportSheet.h"

#include <algorithm>
#include <cstdio>

namespace odrik {
namespace {

// True when the two inclusive rectangles share at least one cell. Ranges that only meet at an
// edge, such as A1:B1 and C1:D1, do not overlap.
bool Overlaps(const CellRange& a, const CellRange& b) {
    return a.first.row <= b.last.row && b.first.row <= a.last.row && a.first.column <= b.last.column &&
           b.first.column <= a.last.column;
}

}  // namespace

std::string CellAddress(CellRef cell) {
    char text[24];
    // Column 1 gives 'A' (64 + 1), so {row 3, column 2} gives "B3". The 24-byte buffer holds a
    // letter, any int row and the terminator.
    std::snprintf(text, sizeof text, "%c%d", cell.column + 64, cell.row);
    return text;
}

std::optional<CellRef> ParseCellAddress(const std::string& text) {
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'Z') return std::nullopt;
    int row = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        // Only one uppercase letter followed by digits is read. The bound is checked before each
        // digit is added, so the row can never overflow int however many digits follow.
        if (text[i] < '0' || text[i] > '9' || row > 100000) return std::nullopt;
        row = row * 10 + (text[i] - '0');
    }
    // "A0" and "A00" give row 0, which is no spreadsheet row. "C12" gives {12, 3}.
    if (row < 1) return std::nullopt;
    return CellRef{row, text[0] - 'A' + 1};
}

unsigned PaletteColor(int colorIndex) {
    // The first 16 entries of the spreadsheet's default palette.
    static const unsigned kPalette[] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080};
    // Indices are 1-based, like the spreadsheet's palette, so 0 (automatic) and anything past 16
    // come out black.
    if (colorIndex < 1 || colorIndex > 16) return 0x000000;
    return kPalette[colorIndex - 1];
}

void ReportSheet::Merge(const CellRange& range) {
    // Only an exact repeat is dropped. Overlapping ranges are kept side by side here; Overlay is
    // what clears overlaps.
    if (std::find(merges_.begin(), merges_.end(), range) == merges_.end()) merges_.push_back(range);
}

const std::string& ReportSheet::Text(CellRef cell) const {
    // A function-local static lets a missing cell return a reference just like a present one,
    // valid for the program's life.
    static const std::string empty;
    const auto it = texts_.find(cell);
    return it == texts_.end() ? empty : it->second;
}

const CellFont* ReportSheet::Font(CellRef cell) const {
    const auto it = fonts_.find(cell);
    return it == fonts_.end() ? nullptr : &it->second;
}

const RowFormat* ReportSheet::Format(int row) const {
    const auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : &it->second;
}

const CellRange* ReportSheet::MergeOf(CellRef cell) const {
    for (const CellRange& range : merges_) {
        if (range.Contains(cell)) return &range;
    }
    return nullptr;
}

double ReportSheet::ColumnWidth(int column) const {
    const auto it = widths_.find(column);
    return it == widths_.end() ? kDefaultColumnWidth : it->second;
}

double ReportSheet::RowHeight(int row) const {
    const auto it = heights_.find(row);
    return it == heights_.end() ? kDefaultRowHeight : it->second;
}

CellRef ReportSheet::Extent() const {
    CellRef extent{0, 0};
    auto take = [&extent](CellRef cell) {
        extent.row = std::max(extent.row, cell.row);
        extent.column = std::max(extent.column, cell.column);
    };
    // Fonts, column widths and row heights alone do not widen the extent. An empty sheet gives {0,
    // 0}.
    for (const auto& entry : texts_) take(entry.first);
    for (const CellRange& range : merges_) take(range.last);
    // A framed row counts up to its last framed column, even where those cells hold no text.
    for (const auto& [row, format] : rows_) take({row, format.columns});
    if (picture_) take(picture_->range.last);
    return extent;
}

void ReportSheet::FitWrappedRows() {
    if (!wrapText_) return;
    // A column's width counts characters of the spreadsheet's digit width; a text's letters are on
    // average no wider, so its length over the width is the lines it needs, one more for word breaks.
    constexpr double kLineHeight = 13;
    constexpr double kRowPadding = 3;
    // Only framed rows are fitted, and within each row only its framed columns. Example: a
    // 30-character text in one default column (8.43) gives 30 / 8.43 = 3.56, so 3 + 2 = 5 lines
    // and a height of 5 * 13 + 3 = 68 points.
    for (const auto& [row, format] : rows_) {
        int lines = 1;
        for (int column = 1; column <= format.columns; ++column) {
            const CellRef cell{row, column};
            const auto text = texts_.find(cell);
            if (text == texts_.end() || text->second.empty()) continue;
            const CellRange* merge = MergeOf(cell);
            const CellRange range = merge ? *merge : CellRange{cell, cell};
            double width = 0;
            for (int c = range.first.column; c <= range.last.column; ++c) width += ColumnWidth(c);
            size_t characters = 0;  // of UTF-8: continuation bytes are no characters
            for (unsigned char byte : text->second) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
            // A text no longer than its width keeps lines at 1. A zero total width is skipped, so
            // the division never runs on zero.
            if (width > 0 && static_cast<double>(characters) > width) {
                lines = std::max(lines, static_cast<int>(static_cast<double>(characters) / width) + 2);
            }
        }
        // Taking the maximum with the current height keeps a taller height already set by a
        // template or by hand.
        if (lines > 1) heights_[row] = std::max(RowHeight(row), lines * kLineHeight + kRowPadding);
    }
}

void ReportSheet::Overlay(const ReportSheet& report) {
    // The number mark follows the report's cell, so a template number overwritten by a plain text
    // stops being a number.
    for (const auto& [cell, text] : report.texts_) {
        texts_[cell] = text;
        if (report.IsNumber(cell)) {
            numbers_.insert(cell);
        } else {
            numbers_.erase(cell);
        }
    }
    for (const auto& [cell, cellFont] : report.fonts_) fonts_[cell] = cellFont;
    for (const auto& [row, format] : report.rows_) rows_[row] = format;
    for (const auto& [column, width] : report.widths_) widths_[column] = width;
    for (const auto& [row, height] : report.heights_) heights_[row] = height;
    // Each of the report's merges first removes every merge already here that it overlaps, so no
    // earlier overlapping merge survives next to it.
    for (const CellRange& range : report.merges_) {
        std::erase_if(merges_, [&range](const CellRange& mine) { return Overlaps(mine, range); });
        merges_.push_back(range);
    }
    // The picture and note are replaced only when the report has one. The sheet's own font, page
    // set-up and title are never taken from the report, so they stay the template's.
    if (report.picture_) picture_ = report.picture_;
    if (!report.note_.empty()) note_ = report.note_;
    // Wrapping stays on once either sheet asks for it.
    wrapText_ = wrapText_ || report.wrapText_;
}

}  // namespace odrik
