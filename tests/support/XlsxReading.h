#pragma once
#include <map>
#include <string>

namespace odrik::test {

// A member of a zip file (a workbook's part), as `unzip -p` gives it.
std::string Unzip(const std::string& file, const std::string& member);

// A number cell of a workbook: its value and the number format it is shown with.
struct XlsxNumber {
    double value = 0;
    std::string format;  // "0.000\"km\"", or "General"
};

// The number cells of a workbook's sheet1 by address.
std::map<std::string, XlsxNumber> XlsxNumberCells(const std::string& xlsx);

// The texts of a workbook's sheet1 cells by address ("B3") as a spreadsheet shows them: strings
// through the shared strings, numbers through their number formats (digits, decimals, a quoted unit).
std::map<std::string, std::string> XlsxCellTexts(const std::string& xlsx);

}  // namespace odrik::test
