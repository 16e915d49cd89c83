#pragma once
#include <optional>
#include <string>

namespace odrik {

// A number as a page shows it, split into what a workbook keeps: the value and a number format
// that shows exactly the same text ("10.921km" is 10.921 with 0.000"km").
struct ShownNumber {
    double value = 0;
    std::string format;
};

// Nothing for a text that is not a number with an optional unit after it ("NA", "00:12:03").
[[nodiscard]] std::optional<ShownNumber> ParseShownNumber(const std::string& text);

}  // namespace odrik
