/*
 * Reads the line-based report template format into a ReportSheet. ParseReportTemplate walks the
 * text line by line and skips blank lines and lines starting with '#'. It splits every other line
 * into words with SplitWords and hands them to a TemplateReader. The reader insists on "sheet
 * sheet1" first, then dispatches each line by its first word to a handler that checks word count
 * and ranges and writes settings into the sheet. Everything is parsed into a fresh sheet, which
 * replaces the caller's only after the whole text has succeeded. LoadReportTemplate reads a whole
 * file and passes its text on.
 */
#include "core/reports/ReportTemplate.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "core/app/Messages.h"

namespace odrik {
namespace {

// Columns are single letters A to Z, so 26 is the last one a frame can cover.
constexpr int kMaxColumn = 26;
// A template lays out the headings above a report's rows, never more than a screenful or two: a
// row beyond this is a slip (and a sheet of 100,000 template rows would take minutes to lay out).
constexpr int kMaxTemplateRow = 1000;

// Blank-separated words; a word in double quotes may hold blanks, \" and \\.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // Blanks are space, tab and carriage return, so CRLF line ends split the same as LF. Example:
    // text A1 "say \"hi\"" bold gives the words text, A1, say "hi" and bold.
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it is, quote and backslash alike. A
                // backslash at the very end of the line is kept, and the quoted word is then left
                // unclosed.
                if (c == '\\' && i < line.size()) {
                    word += line[i++];
                } else {
                    word += c;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        // Text right after a closing quote starts a new word, so "ab"cd gives ab and cd. A pair of
        // quotes with nothing between gives an empty word.
        words.push_back(word);
    }
    return true;
}

// A template's text: "msg:ID" stands for message ID in the program's language (an ID no table has
// stays as written), anything else for itself.
std::string TemplateText(const std::string& word) {
    constexpr std::string_view kMessage = "msg:";
    // Example: "msg:12" becomes message 12's text, while "msg:12a", "msg:" and "caption" stay as
    // written.
    if (word.rfind(kMessage, 0) != 0) return word;
    char* end = nullptr;
    const long id = std::strtol(word.c_str() + kMessage.size(), &end, 10);
    // end must reach the string's end and lie past at least one digit, so trailing text or a
    // missing number keeps the word.
    if (*end != '\0' || end == word.c_str() + kMessage.size()) return word;
    const std::string& text = Msg(static_cast<int>(id));
    return text.empty() ? word : text;
}

// A value is taken only when the whole text is a number within [low, high], both ends included;
// otherwise `value` is left untouched. For margins (0 to 5), "0.5" passes, while "5.1", "1cm" and
// "inf" do not.
bool ReadNumber(const std::string& text, double low, double high, double& value) {
    char* end = nullptr;
    // errno is cleared first, so an ERANGE left by an earlier call is not taken for this one.
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    // NaN passes every comparison, so it is refused by name.
    if (text.empty() || *end != '\0' || errno == ERANGE || std::isnan(parsed) || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

// "B" gives columns 2 to 2 and "B:D" gives 2 to 4. "D:B", "AA" and lowercase letters are refused.
bool ReadColumnSpan(const std::string& text, int& first, int& last) {
    auto column = [](const std::string& letter, int& value) {
        if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z') return false;
        value = letter[0] - 'A' + 1;
        return true;
    };
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return column(text, first) && column(text, last);
    return column(text.substr(0, colon), first) && column(text.substr(colon + 1), last) && first <= last;
}

// A cell of the template's rows.
std::optional<CellRef> ReadCell(const std::string& text) {
    const auto cell = ParseCellAddress(text);
    // Rows past kMaxTemplateRow are refused here, so every cell and range a template names stays
    // within its first 1000 rows.
    if (!cell || cell->row > kMaxTemplateRow) return std::nullopt;
    return cell;
}

bool ReadRange(const std::string& text, CellRange& range) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const auto first = ReadCell(text.substr(0, colon));
    const auto last = ReadCell(text.substr(colon + 1));
    // "A1:C2" is accepted and "C1:A2" refused: a range must run from its top left to its bottom
    // right corner.
    if (!first || !last || first->row > last->row || first->column > last->column) return false;
    range = {*first, *last};
    return true;
}

// Holds the sheet being filled and whether the opening sheet line was seen. Each handler checks
// its own words and returns false for Read to turn into a usage message.
class TemplateReader {
public:
    explicit TemplateReader(ReportSheet& sheet) : sheet_(sheet) {}

    // One line's words; false with `error` set.
    bool Read(const std::vector<std::string>& w, std::string& error) {
        // w is never empty here: ParseReportTemplate passes only lines with a non-blank character,
        // and such a line gives at least one word.
        const std::string& key = w[0];
        if (!sawSheet_) {
            // A second "sheet" line has no handler, so it counts as an unknown word.
            if (key != "sheet" || w.size() != 2 || w[1] != "sheet1") {
                error = "a template starts with the line: sheet sheet1";
                return false;
            }
            sawSheet_ = true;
            return true;
        }
        const auto handler = Handlers().find(key);
        if (handler == Handlers().end()) {
            error = "unknown word '" + key + "'";
            return false;
        }
        // A failing handler gets the key's usage text appended, for example: 'page' is written:
        // page portrait|landscape.
        if (!handler->second(*this, w)) {
            error = "'" + key + "' is written: " + Usage(key);
            return false;
        }
        return true;
    }
    bool SawSheet() const { return sawSheet_; }

private:
    using Handler = std::function<bool(TemplateReader&, const std::vector<std::string>&)>;

    static std::string Usage(const std::string& key) {
        static const std::map<std::string, std::string> usage = {
            {"sheet", "sheet sheet1"},
            {"title", "title \"TEXT\""},
            {"page", "page portrait|landscape"},
            {"paper", "paper a4|letter"},
            {"margins", "margins LEFT RIGHT TOP BOTTOM (inches, 0 to 5)"},
            {"fit", "fit width|none"},
            {"font", "font \"NAME\" SIZE"},
            {"width", "width COLUMN[:COLUMN] CHARACTERS (A to Z, 0 to 255)"},
            {"height", "height ROW POINTS (rows 1 to 1000, 0 to 409 points)"},
            {"text", "text CELL \"TEXT\" [bold] [size POINTS] [color INDEX] (rows 1 to 1000)"},
            {"merge", "merge CELL:CELL (rows 1 to 1000)"},
            {"frame", "frame ROW COLUMNS heading|data (rows 1 to 1000, 1 to 26 columns)"},
        };
        const auto it = usage.find(key);
        return it == usage.end() ? std::string() : it->second;
    }

    static const std::map<std::string, Handler>& Handlers() {
        // Built once on first use. Member functions stand in the std::function with the reader as
        // their first argument. The title lambda uses a comma expression to assign and still yield
        // true.
        static const std::map<std::string, Handler> handlers = {
            {"title", [](TemplateReader& r,
                         const auto& w) { return w.size() == 2 && (r.sheet_.title = TemplateText(w[1]), true); }},
            {"page", &TemplateReader::Page},
            {"paper", &TemplateReader::Paper},
            {"margins", &TemplateReader::Margins},
            {"fit", &TemplateReader::Fit},
            {"font", &TemplateReader::Font},
            {"width", &TemplateReader::Width},
            {"height", &TemplateReader::Height},
            {"text", &TemplateReader::Text},
            {"merge", &TemplateReader::MergeLine},
            {"frame", &TemplateReader::Frame},
        };
        return handlers;
    }

    bool Page(const std::vector<std::string>& w) {
        if (w.size() != 2 || (w[1] != "portrait" && w[1] != "landscape")) return false;
        sheet_.page.orientation = w[1] == "portrait" ? PageOrientation::Portrait : PageOrientation::Landscape;
        return true;
    }
    bool Paper(const std::vector<std::string>& w) {
        if (w.size() != 2 || (w[1] != "a4" && w[1] != "letter")) return false;
        sheet_.page.paper = w[1] == "a4" ? PaperSize::A4 : PaperSize::Letter;
        return true;
    }
    bool Margins(const std::vector<std::string>& w) {
        PageSetup& p = sheet_.page;
        // Margins are written one by one, so a later bad number can leave earlier ones changed.
        // The whole parse then fails and this sheet is discarded.
        return w.size() == 5 && ReadNumber(w[1], 0, 5, p.marginLeft) && ReadNumber(w[2], 0, 5, p.marginRight) &&
               ReadNumber(w[3], 0, 5, p.marginTop) && ReadNumber(w[4], 0, 5, p.marginBottom);
    }
    bool Fit(const std::vector<std::string>& w) {
        if (w.size() != 2 || (w[1] != "width" && w[1] != "none")) return false;
        sheet_.page.fitToWidth = w[1] == "width";
        return true;
    }
    bool Font(const std::vector<std::string>& w) {
        // The name is checked for being non-empty first, and it is set only after the size has
        // been read.
        return w.size() == 3 && !w[1].empty() && ReadNumber(w[2], 1, 409, sheet_.font.size) &&
               (sheet_.font.name = w[1], true);
    }
    bool Width(const std::vector<std::string>& w) {
        int first = 0;
        int last = 0;
        double width = 0;
        // One width covers every column of the span: "width A:C 12" sets columns 1, 2 and 3 to 12
        // characters.
        if (w.size() != 3 || !ReadColumnSpan(w[1], first, last) || !ReadNumber(w[2], 0, 255, width)) return false;
        for (int column = first; column <= last; ++column) sheet_.SetColumnWidth(column, width);
        return true;
    }
    bool Height(const std::vector<std::string>& w) {
        double row = 0;
        double height = 0;
        // The row is read as a number and then truncated, so "2.5" sets row 2's height.
        if (w.size() != 3 || !ReadNumber(w[1], 1, kMaxTemplateRow, row) || !ReadNumber(w[2], 0, 409, height)) {
            return false;
        }
        sheet_.SetRowHeight(static_cast<int>(row), height);
        return true;
    }
    bool Text(const std::vector<std::string>& w) {
        // A text line needs a cell and a text. Every word after them is a style option, and any
        // other word, or a size or color without a valid number, fails the line.
        const auto cell = w.size() >= 3 ? ReadCell(w[1]) : std::nullopt;
        if (!cell) return false;
        CellFont font;
        bool styled = false;
        for (size_t i = 3; i < w.size(); ++i) {
            styled = true;
            double number = 0;
            if (w[i] == "bold") {
                font.bold = true;
            } else if (w[i] == "size" && i + 1 < w.size() && ReadNumber(w[i + 1], 1, 409, number)) {
                font.size = number;
                ++i;
            } else if (w[i] == "color" && i + 1 < w.size() && ReadNumber(w[i + 1], 1, 16, number)) {
                // Truncated like rows, so "color 3.7" gives index 3. The 1-to-16 range matches the
                // indices PaletteColor knows.
                font.colorIndex = static_cast<int>(number);
                ++i;
            } else {
                return false;
            }
        }
        sheet_.SetText(*cell, TemplateText(w[2]));
        // A font is stored only when an option was given, so a plain text uses the sheet's font.
        // Options left out keep CellFont's defaults (size 0, index 0), which let the sheet's
        // values fill in when drawing.
        if (styled) sheet_.SetFont(*cell, font);
        return true;
    }
    bool MergeLine(const std::vector<std::string>& w) {
        CellRange range;
        if (w.size() != 2 || !ReadRange(w[1], range)) return false;
        // Merge drops an exact repeat of an earlier merge line.
        sheet_.Merge(range);
        return true;
    }
    bool Frame(const std::vector<std::string>& w) {
        double row = 0;
        double columns = 0;
        if (w.size() != 4 || !ReadNumber(w[1], 1, kMaxTemplateRow, row) || !ReadNumber(w[2], 1, kMaxColumn, columns) ||
            (w[3] != "heading" && w[3] != "data")) {
            return false;
        }
        // "frame 3.9 4 data" frames the first 4 cells of row 3.
        sheet_.FormatRow(static_cast<int>(row), static_cast<int>(columns), w[3] == "heading");
        return true;
    }

    ReportSheet& sheet_;
    bool sawSheet_ = false;
};

}  // namespace

std::string TemplateFileName(ReportKind kind) {
    // The switch names every ReportKind. A value outside them reaches the empty name below.
    switch (kind) {
        case ReportKind::HomeSummary: return "Home Summary.txt";
        case ReportKind::TripLogSummary: return "Trip Log Summary.txt";
        case ReportKind::DiagnosticSummary: return "Diagnostic Summary.txt";
        case ReportKind::DiagnosticDetail: return "Diagnostic Detail.txt";
        case ReportKind::FuelEntries: return "FuelEntry.txt";
        case ReportKind::TripPlot: return "Trip Detail Plot View.txt";
        case ReportKind::TripReport: return "Trip Detail Report View.txt";
        case ReportKind::TroubleCodeHistory: return "Trouble Code History.txt";
        case ReportKind::Scorecard: return "Scorecard.txt";
    }
    return {};
}

bool ParseReportTemplate(const std::string& text, ReportSheet& sheet, std::string& error) {
    ReportSheet parsed;
    TemplateReader reader(parsed);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // number counts every line, blank and comment lines included, so an error names the line as it
    // stands in the file.
    while (std::getline(lines, line)) {
        ++number;
        const size_t start = line.find_first_not_of(" \t\r");
        // Only the first non-blank character marks a comment; a '#' later in a line is an ordinary
        // character.
        if (start == std::string::npos || line[start] == '#') continue;
        std::vector<std::string> words;
        std::string problem;
        if (!SplitWords(line, words, problem)) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
        if (!reader.Read(words, problem)) {
            error = "line " + std::to_string(number) + ": " + problem;
            return false;
        }
    }
    // A text of only blanks and comments never sets SawSheet, so it is refused instead of giving
    // an empty sheet.
    if (!reader.SawSheet()) {
        error = "the template is empty; it starts with the line: sheet sheet1";
        return false;
    }
    // Moving only now keeps the caller's sheet unchanged on every failed path above.
    sheet = std::move(parsed);
    return true;
}

bool LoadReportTemplate(const std::string& path, ReportSheet& sheet, std::string& error) {
    // Binary mode keeps the bytes as they are; carriage returns are later skipped as blanks by
    // SplitWords.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "the file cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseReportTemplate(text.str(), sheet, error);
}

}  // namespace odrik
