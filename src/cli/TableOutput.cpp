/*
 * Collects a table's headings and rows, then prints them to stdout in one of two forms: CSV, with
 * each field passed through CsvField, or tab-separated, with any tab or line break inside a cell
 * turned into a space. Rows are held until Print, so the heading line always comes first. Helpers
 * turn message ids into headings, print a single name-and-value line, and write integer and real
 * cells.
 */
#include "cli/TableOutput.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/base/CsvText.h"
#include "core/base/TripEncodings.h"

namespace odrik::cli {

namespace {

// A tab or line break inside a cell would split the columns or rows of a tab-separated line.
std::string TabSafe(const std::string& cell) {
    std::string safe = cell;
    for (char& c : safe) {
        // For example, a cell "a<tab>b" becomes "a b" and stays in one column.
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return safe;
}

}  // namespace

TableOutput::TableOutput(std::vector<std::string> headings, bool csv) : headings_(std::move(headings)), csv_(csv) {}

void TableOutput::AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

std::string TableOutput::Line(const std::vector<std::string>& cells) const {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) line += csv_ ? ',' : '\t';
        line += csv_ ? CsvField(cells[i]) : TabSafe(cells[i]);
    }
    return line + "\n";
}

void TableOutput::Print() const {
    std::fputs(Line(headings_).c_str(), stdout);
    for (const auto& row : rows_) std::fputs(Line(row).c_str(), stdout);
}

std::vector<std::string> Headings(std::initializer_list<int> ids) {
    std::vector<std::string> headings;
    headings.reserve(ids.size());
    for (const int id : ids) headings.push_back(Msg(id));
    return headings;
}

void PrintField(int nameId, const std::string& value) { std::printf("%s\t%s\n", Msg(nameId).c_str(), value.c_str()); }

std::string IntCell(int64_t value) { return std::to_string(value); }

std::string RealCell(double value) {
    char text[64];
    // Written with three decimals and then passed to TrimNumberText, so 2.5 is first written as
    // 2.500.
    std::snprintf(text, sizeof text, "%.3f", value);
    return TrimNumberText(text);
}

}  // namespace odrik::cli
