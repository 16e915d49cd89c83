/*
 * Reads a workbook back for tests by running `unzip -p` for each part it needs and scanning that
 * part's XML with regular expressions instead of a parser. XlsxNumberCells follows each number
 * cell's style index through the cellXfs list to a numFmt code. XlsxCellTexts first collects the
 * shared-string cells, then writes over every number-cell address with the text Shown renders from
 * its value and format. The patterns match only the exact attribute order and layout they spell
 * out, so a cell written any other way is simply not found.
 */
#include "support/XlsxReading.h"

#include <cstdio>
#include <regex>
#include <vector>

#include "support/TestSupport.h"

namespace odrik::test {

// The file and member names are single-quoted for the shell. Only the `out` field of the command
// result is returned, and nothing here checks whether unzip succeeded.
std::string Unzip(const std::string& file, const std::string& member) {
    return RunCommand("unzip -p '" + file + "' '" + member + "'").out;
}

namespace {

// Only &quot; is turned back into a double quote, because format codes quote their unit; other
// entities stay as written. Example: `0.0&quot;km&quot;` becomes `0.0"km"`.
std::string Unescaped(std::string text) {
    // After six characters are replaced by one, the search goes on from just past the new quote.
    for (size_t at = text.find("&quot;"); at != std::string::npos; at = text.find("&quot;", at + 1)) {
        text.replace(at, 6, "\"");
    }
    return text;
}

// What a format of digits, decimals and a quoted unit shows for `value`.
std::string Shown(double value, const std::string& format) {
    // %.15g gives up to 15 significant digits with trailing zeros dropped, so 7.5 shows as "7.5"
    // and 3 as "3".
    if (format == "General") {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", value);
        return text;
    }
    // The digits are everything before the first quote, and the unit is what lies between the
    // first and the last quote. With no quote, substr(0, npos) takes the whole format as digits
    // and the unit is empty.
    const size_t quote = format.find('"');
    const std::string digits = format.substr(0, quote);
    const std::string unit = quote == std::string::npos ? "" : format.substr(quote + 1, format.rfind('"') - quote - 1);
    const size_t point = digits.find('.');
    // Example: for `000.00"km"` the digits are "000.00", the point is at 3, decimals is 2 and
    // whole is 3.
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
    const int whole = static_cast<int>(point == std::string::npos ? digits.size() : point);
    char text[64];
    // The field width counts the whole digits, the decimals plus one for the point, and one more
    // for a minus sign. The zero pad then keeps the leading zeros. Example: 7.5 with "000.00"
    // gives width 6, so "%06.2f" makes "007.50" and the unit makes it "007.50km". -7.5 gives width
    // 7, which makes "-007.50".
    std::snprintf(text, sizeof text, "%0*.*f", whole + (decimals > 0 ? decimals + 1 : 0) + (value < 0 ? 1 : 0),
                  decimals, value);
    return text + unit;
}

}  // namespace

std::map<std::string, XlsxNumber> XlsxNumberCells(const std::string& xlsx) {
    const std::string styles = Unzip(xlsx, "xl/styles.xml");
    std::map<int, std::string> formats;
    // numFmtId must come before formatCode, exactly as written here. Built-in format ids never
    // appear in this map.
    const std::regex numFmt("<numFmt numFmtId=\"([0-9]+)\" formatCode=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(styles.begin(), styles.end(), numFmt); it != std::sregex_iterator(); ++it) {
        formats[std::stoi((*it)[1])] = Unescaped((*it)[2]);
    }
    // cellXfs entries are positional: a cell's s attribute indexes this vector.
    std::vector<int> cellFormats;
    // The search stays inside cellXfs so that xf entries elsewhere in the styles are not counted.
    // If either tag is missing, the vector stays empty and every cell reads as format id 0.
    const size_t xfsBegin = styles.find("<cellXfs");
    const size_t xfsEnd = styles.find("</cellXfs>");
    if (xfsBegin != std::string::npos && xfsEnd != std::string::npos) {
        const std::string xfs = styles.substr(xfsBegin, xfsEnd - xfsBegin);
        const std::regex xf("<xf numFmtId=\"([0-9]+)\"");
        for (auto it = std::sregex_iterator(xfs.begin(), xfs.end(), xf); it != std::sregex_iterator(); ++it) {
            cellFormats.push_back(std::stoi((*it)[1]));
        }
    }
    std::map<std::string, XlsxNumber> numbers;
    const std::string sheet = Unzip(xlsx, "xl/worksheets/sheet1.xml");
    // The pattern allows only an optional s attribute after r, so cells with a t attribute, such
    // as shared strings, do not match.
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"(?: s=\"([0-9]+)\")?><v>([^<]*)</v></c>");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
        // A cell without s uses style 0. A style index past the list, or a format id not found
        // among the numFmt entries, gives "General". Example: s="2" with cell formats {0, 0, 164}
        // and format 164 = "0.0" yields "0.0".
        const size_t style = (*it)[2].matched ? std::stoul((*it)[2]) : 0;
        const int formatId = style < cellFormats.size() ? cellFormats[style] : 0;
        const auto format = formats.find(formatId);
        numbers[(*it)[1]] = {std::stod((*it)[3]), format == formats.end() ? "General" : format->second};
    }
    return numbers;
}

std::map<std::string, std::string> XlsxCellTexts(const std::string& xlsx) {
    std::vector<std::string> strings;
    const std::string shared = Unzip(xlsx, "xl/sharedStrings.xml");
    // Only items whose single <t> holds plain text match; the <t> element may carry attributes
    // such as xml:space.
    const std::regex item("<si><t(?: [^>]*)?>([^<]*)</t></si>");
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), item); it != std::sregex_iterator(); ++it) {
        strings.push_back((*it)[1]);
    }
    std::map<std::string, std::string> texts;
    const std::string sheet = Unzip(xlsx, "xl/worksheets/sheet1.xml");
    // `[^>]*` lets an s attribute come before t="s", but t="s" must close the tag.
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"><v>([0-9]+)</v></c>");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
        const size_t index = std::stoul((*it)[2]);
        // An index past the shared-string table gives empty text.
        texts[(*it)[1]] = index < strings.size() ? strings[index] : std::string();
    }
    // Number texts are written after the strings, so the number text wins at any address matched
    // by both. This unzips the sheet a second time.
    for (const auto& [address, number] : XlsxNumberCells(xlsx)) texts[address] = Shown(number.value, number.format);
    return texts;
}

}  // namespace odrik::test
