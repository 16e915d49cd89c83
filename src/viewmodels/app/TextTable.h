#pragma once
#include <string>
#include <vector>

namespace odrik::vm {

// What every list of the program shows: headings with their widths, rows of cell texts, and a shade
// per row. A width of 0 hides the column while its texts stay available (reports read them).
struct TextColumn {
    std::string heading;
    int width = 0;
};

enum class RowShade { Plain, Muted };

struct TextTable {
    std::vector<TextColumn> columns;
    std::vector<std::vector<std::string>> rows;  // each as wide as `columns`
    std::vector<RowShade> shades;                // one per row
    // A list that marks rows for an action (the download's Delete) has a check box in front of each
    // row's first cell: `checkable` set, then one mark per row, each row added unmarked.
    bool checkable = false;
    std::vector<bool> checks;

    void ClearRows() {
        rows.clear();
        shades.clear();
        checks.clear();
    }
    void AddRow(std::vector<std::string> cells, RowShade shade = RowShade::Plain) {
        cells.resize(columns.size());
        rows.push_back(std::move(cells));
        shades.push_back(shade);
        if (checkable) checks.push_back(false);
    }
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
