#pragma once
#include <cstdint>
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

// Cell texts of numbers: whole numbers as they are, decimals with at most three places.
std::string IntCell(int64_t value);
std::string RealCell(double value);

}  // namespace odrik::cli
