#pragma once
#include <string>

namespace odrik {

// One field of a CSV line: as it is, or in double quotes (quotes doubled) when it holds a comma, a
// quote or a line break.
std::string CsvField(const std::string& text);

}  // namespace odrik
