/*
 * Splits a comma-separated heading message into pieces and pairs them with widths to build table
 * columns.
 */
#include "viewmodels/app/TextTable.h"

namespace odrik::vm {

std::vector<std::string> SplitHeadings(const std::string& message, EmptyHeadings empty) {
    std::vector<std::string> headings;
    size_t start = 0;
    // The <= lets a trailing comma yield a final empty piece: "a,b," gives "a", "b" and "".
    while (start <= message.size()) {
        size_t comma = message.find(',', start);
        if (comma == std::string::npos) comma = message.size();
        headings.push_back(message.substr(start, comma - start));
        start = comma + 1;
    }
    if (empty == EmptyHeadings::DropAll) {
        std::erase_if(headings, [](const std::string& heading) { return heading.empty(); });
    } else if (!headings.empty() && headings.back().empty()) {
        headings.pop_back();
    }
    return headings;
}

std::vector<TextColumn> MakeColumns(const std::string& message, EmptyHeadings empty, const std::vector<int>& widths) {
    std::vector<TextColumn> columns;
    const std::vector<std::string> headings = SplitHeadings(message, empty);
    // Headings beyond the given widths get width 0.
    for (size_t i = 0; i < headings.size(); ++i) columns.push_back({headings[i], i < widths.size() ? widths[i] : 0});
    return columns;
}

}  // namespace odrik::vm
