#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace odrik::cli {

// Rows printed for scripts: a heading line, then one line per row, as tab-separated columns or,
// with --csv, as comma-separated values quoted where needed.
class TableOutput {
public:
    TableOutput(std::vector<std::string> headings, bool csv);

    void AddRow(std::vector<std::string> cells);
    // Writes everything to standard output.
    void Print() const;

private:
    std::string Line(const std::vector<std::string>& cells) const;

    std::vector<std::string> headings_;
    std::vector<std::vector<std::string>> rows_;
    bool csv_;
};

// The texts of the headings with these message IDs, in order.
std::vector<std::string> Headings(std::initializer_list<int> ids);

// "NAME<TAB>value" on standard output: one named value on its own line, the name message `nameId`.
void PrintField(int nameId, const std::string& value);

// Cell texts of numbers: whole numbers as they are, decimals with at most three places.
std::string IntCell(int64_t value);
std::string RealCell(double value);

}  // namespace odrik::cli
