#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace odrik::vm {

// What every list of the program shows: headings with their widths, rows of cell texts, and a shade
// per row. A width of 0 hides the column while its texts stay available (reports read them).
// How a user may change a column's cells in place.
enum class CellEdit { None, Text, Choice };

struct TextColumn {
    std::string heading;
    int width = 0;
    CellEdit edit = CellEdit::None;
    std::vector<std::string> choices;  // of a Choice column
};

enum class RowShade { Plain, Muted };

struct TextTable {
    std::vector<TextColumn> columns;
    std::vector<std::vector<std::string>> rows;  // each as wide as `columns`
    std::vector<RowShade> shades;                // one per row
    // A check box in front of every row (in the first column), and its state per row.
    bool checkable = false;
    std::vector<bool> checked;

    void ClearRows() {
        rows.clear();
        shades.clear();
        checked.clear();
    }
    void AddRow(std::vector<std::string> cells, RowShade shade = RowShade::Plain) {
        cells.resize(columns.size());
        rows.push_back(std::move(cells));
        shades.push_back(shade);
        if (checkable) checked.push_back(false);
    }
    void RemoveRow(size_t row) {
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        shades.erase(shades.begin() + static_cast<std::ptrdiff_t>(row));
        if (checkable) checked.erase(checked.begin() + static_cast<std::ptrdiff_t>(row));
    }
};

// What a list whose check boxes or cells the user changes tells its view model. The view model may
// change more than the one cell (a row that must stay ticked ticks itself again); the list shows the
// table again afterwards.
class TableEditor {
public:
    virtual ~TableEditor() = default;
    virtual void SetChecked(size_t row, bool checked) = 0;
    virtual void SetCell(size_t row, size_t column, const std::string& text) = 0;
};

// How a heading message is cut at its commas.
enum class EmptyHeadings {
    DropLast,  // every piece as it stands; only the empty piece after the last comma is no column
    DropAll,   // empty pieces are no columns (a piece of one blank is one)
};

std::vector<std::string> SplitHeadings(const std::string& message, EmptyHeadings empty);

// Columns from a heading message and the widths in the same order; a missing width hides its column.
std::vector<TextColumn> MakeColumns(const std::string& message, EmptyHeadings empty, const std::vector<int>& widths);

}  // namespace odrik::vm
