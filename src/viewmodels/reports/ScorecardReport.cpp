#include "viewmodels/reports/ScorecardReport.h"

#include <filesystem>
#include <vector>

#include "core/app/Messages.h"

namespace odrik::vm {
namespace {

constexpr int kFirstRow = 6;
constexpr int kPictureRows = 22;
constexpr int kPictureColumns = 8;

// A cell a workbook may sum: a plain number ("12.5", "73"), not "NA" or a time.
bool IsPlainNumber(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        if ((c < '0' || c > '9') && c != '.' && c != '-') return false;
    }
    return true;
}

// A text under the table runs on over the empty cells to its right, but not beyond the table: a long
// one goes on the next rows, broken between words.
std::vector<std::string> WrappedLines(const std::string& text) {
    constexpr size_t kLineCharacters = 130;
    std::vector<std::string> lines;
    size_t start = 0;
    while (text.size() - start > kLineCharacters) {
        size_t end = text.rfind(' ', start + kLineCharacters);
        if (end == std::string::npos || end <= start) end = start + kLineCharacters;
        lines.push_back(text.substr(start, end - start));
        start = end + (text[end] == ' ' ? 1 : 0);
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

Report ScorecardReport(const ScorecardModel& page, const std::string& picturePath) {
    Report report{ReportKind::Scorecard, {}};
    ReportSheet& sheet = report.cells;
    sheet.SetText({3, 2}, DateRangeText(page.ShownDates()));
    sheet.SetText({4, 2}, ScorecardModel::ByChoices()[page.by() == ScorecardBy::Driver ? 0 : 1]);
    // The headings "Hard Braking /100 km" and the like take two lines rather than wide columns.
    sheet.SetWrapText(true);
    const TextTable& list = page.table();
    const int columns = static_cast<int>(list.columns.size());
    for (int c = 0; c < columns; ++c)
        sheet.SetText({kFirstRow, c + 1}, OneLine(list.columns[static_cast<size_t>(c)].heading));
    sheet.FormatRow(kFirstRow, columns, true);
    int row = kFirstRow + 1;
    for (const auto& cells : list.rows) {
        for (int c = 0; c < columns; ++c) {
            const std::string& text = cells[static_cast<size_t>(c)];
            // The name stays a text even when it reads as a number.
            if (c > 0 && IsPlainNumber(text)) {
                sheet.SetNumber({row, c + 1}, text);
            } else {
                sheet.SetText({row, c + 1}, text);
            }
        }
        sheet.FormatRow(row, columns, false);
        ++row;
    }
    ++row;
    for (const std::string& text : {page.WeightsText(), page.ThresholdsText()}) {
        for (const std::string& line : WrappedLines(text)) sheet.SetText({row++, 1}, line);
    }
    std::error_code ec;
    if (!picturePath.empty() && std::filesystem::is_regular_file(picturePath, ec)) {
        ++row;
        sheet.SetPicture({picturePath, {{row, 1}, {row + kPictureRows, kPictureColumns}}});
    }
    return report;
}

std::string ScorecardPicturePath(const HomeFolder& home) { return home.TmpDir() + "/scorecard.png"; }

}  // namespace odrik::vm
