#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace odrik {

// Rows and columns count from 1, as a spreadsheet's do; column 1 is "A".
struct CellRef {
    int row = 0;
    int column = 0;
    auto operator<=>(const CellRef&) const = default;
};

// A rectangle of cells, both corners included.
struct CellRange {
    CellRef first;
    CellRef last;
    [[nodiscard]] bool Contains(CellRef cell) const {
        return cell.row >= first.row && cell.row <= last.row && cell.column >= first.column &&
               cell.column <= last.column;
    }
    auto operator<=>(const CellRange&) const = default;
};

// "A1"-style address of a cell ("%c%d" of column + 64 and row, so columns 1 to 26).
std::string CellAddress(CellRef cell);
// Reads "A1"-style addresses back (columns A to Z); nothing for anything else.
[[nodiscard]] std::optional<CellRef> ParseCellAddress(const std::string& text);

struct CellFont {
    std::string name;  // empty: the sheet's font
    double size = 0;   // 0: the sheet's size
    bool bold = false;
    int colorIndex = 0;  // the spreadsheet palette's index; 0: automatic
};

// A framed row: a thin border round each of its first `columns` cells, the table font, and for a
// heading row the heading fill.
struct RowFormat {
    int columns = 0;
    bool heading = false;
};

// The table font and colours every framed row gets (palette indices of the spreadsheet's default
// palette: 11 is navy, 15 silver).
inline constexpr const char* kTableFontName = "Microsoft Sans Serif";
inline constexpr double kTableFontSize = 10;
inline constexpr int kTableFontColorIndex = 11;
inline constexpr int kHeadingFillIndex = 15;
// The RGB colour of a default-palette index (0xRRGGBB); black for an index it does not know.
unsigned PaletteColor(int colorIndex);

// A picture placed over a range of cells, stretched to fill it.
struct SheetPicture {
    std::string path;
    CellRange range;
};

enum class PageOrientation { Portrait, Landscape };
enum class PaperSize { A4, Letter };

// What the sheet's page set-up says; it comes from the template.
struct PageSetup {
    PageOrientation orientation = PageOrientation::Portrait;
    PaperSize paper = PaperSize::A4;
    double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;  // inches
    bool fitToWidth = true;  // the columns in use are scaled to the paper's width
};

// One sheet of a report: cell texts, merged ranges, framed rows, column widths, an optional picture
// and the page set-up. A template gives the static parts; a report's cells are laid over it.
class ReportSheet {
public:
    static constexpr double kDefaultColumnWidth = 8.43;  // in characters, as a spreadsheet counts
    static constexpr double kDefaultRowHeight = 15;      // in points

    void SetText(CellRef cell, std::string text) { texts_[cell] = std::move(text); }
    // A cell whose text is a number as the page shows it ("10.921km", "6.5L/100KM", "3"): a workbook
    // keeps it as a number, with a number format that shows the same text, so it can be summed.
    void SetNumber(CellRef cell, std::string text) {
        numbers_.insert(cell);
        SetText(cell, std::move(text));
    }
    [[nodiscard]] bool IsNumber(CellRef cell) const { return numbers_.count(cell) != 0; }
    void SetFont(CellRef cell, CellFont font) { fonts_[cell] = std::move(font); }
    // Merges the cells of `row` from `first` to `last`, across.
    void MergeAcross(int row, int first, int last) { Merge({{row, first}, {row, last}}); }
    void Merge(const CellRange& range);
    // Frames `columns` cells of `row`; heading rows get the heading fill.
    void FormatRow(int row, int columns, bool heading) { rows_[row] = {columns, heading}; }
    void SetColumnWidth(int column, double characters) { widths_[column] = characters; }
    void SetRowHeight(int row, double points) { heights_[row] = points; }
    void SetWrapText(bool wrap) { wrapText_ = wrap; }
    void SetPicture(SheetPicture picture) { picture_ = std::move(picture); }
    // What the reader is told when the picture is missing: the cells stay empty.
    void SetNote(std::string note) { note_ = std::move(note); }

    const std::map<CellRef, std::string>& texts() const { return texts_; }
    const std::map<CellRef, CellFont>& fonts() const { return fonts_; }
    const std::vector<CellRange>& merges() const { return merges_; }
    const std::map<int, RowFormat>& rowFormats() const { return rows_; }
    const std::map<int, double>& columnWidths() const { return widths_; }
    const std::map<int, double>& rowHeights() const { return heights_; }
    const std::optional<SheetPicture>& picture() const { return picture_; }
    const std::string& note() const { return note_; }
    [[nodiscard]] bool wrapText() const { return wrapText_; }

    // The text of a cell; empty when none was written.
    const std::string& Text(CellRef cell) const;
    const CellFont* Font(CellRef cell) const;
    const RowFormat* Format(int row) const;
    // The merged range that holds `cell`, if any.
    const CellRange* MergeOf(CellRef cell) const;
    double ColumnWidth(int column) const;
    double RowHeight(int row) const;
    // The last row and column that hold anything (a text, a frame, a merge or the picture).
    CellRef Extent() const;

    // The sheet's font (from the template) for cells with no font of their own.
    CellFont font{"Arial", 10, false, 0};
    PageSetup page;
    std::string title;  // the document's title

    // Lays `report` over this sheet: its texts, fonts, frames, merges, widths and picture win
    // where both have one; a merge of this sheet that overlaps one of the report's goes.
    void Overlay(const ReportSheet& report);
    // With wrapping on, makes each table row tall enough for the lines its longest text wraps into
    // (a trouble code's description), so that nothing of it is cut. Heights only grow.
    void FitWrappedRows();

private:
    std::map<CellRef, std::string> texts_;
    std::set<CellRef> numbers_;
    std::map<CellRef, CellFont> fonts_;
    std::vector<CellRange> merges_;
    std::map<int, RowFormat> rows_;
    std::map<int, double> widths_;
    std::map<int, double> heights_;
    std::optional<SheetPicture> picture_;
    std::string note_;
    bool wrapText_ = false;
};

}  // namespace odrik
