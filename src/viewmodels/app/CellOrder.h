#pragma once
#include <string_view>

namespace odrik::vm {

// How a list orders its rows when the user sorts by a column. Each cell is read for what it says:
// a number ("9", "-1.5"), a duration or time of day ("00:09:59", "123:00:00"), a date or date and
// time ("2012-05-29", "2012-05-29 01:01:01"), else a text. Cells of one kind compare by their values;
// kinds come in that order after the empty cells, so any column sorts consistently.
enum class CellKind { Empty, Number, Duration, Date, Text };

struct CellValue {
    CellKind kind = CellKind::Empty;
    double value = 0;  // of a number; seconds of a duration; yyyymmddhhmmss of a date
};

CellValue ReadCellValue(std::string_view text);

// Whether the cell `left` comes before `right` in ascending order. Texts compare without regard to
// the case of ASCII letters, then byte by byte, so equal-looking texts still have one order.
bool CellLess(std::string_view left, std::string_view right);

}  // namespace odrik::vm
