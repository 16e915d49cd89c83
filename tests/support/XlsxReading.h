#pragma once
#include <map>
#include <string>

namespace odrik::test {

// A member of a zip file (a workbook's part), as `unzip -p` gives it.
std::string Unzip(const std::string& file, const std::string& member);

// The texts of a workbook's sheet1 cells by address ("B3"), through its shared strings.
std::map<std::string, std::string> XlsxCellTexts(const std::string& xlsx);

}  // namespace odrik::test
