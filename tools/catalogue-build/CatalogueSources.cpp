#include "CatalogueSources.h"

#include <charconv>
#include <fstream>
#include <functional>
#include <string_view>

#include "core/pid/DtcCode.h"

namespace odrik::catalogue {

namespace {

// Also strips '\r', which getline leaves on files with CRLF endings; an all-blank text gives an
// empty view.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be consumed and be non-empty: "0C" in base 16 gives 12, but "0x0C" stops at
// 'x' and fails. Values outside int32_t fail through the error code.
bool ParseInt(std::string_view text, int32_t& value, int base = 10) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Calls `onLine` with every line of the file and its number; stops at the first false.
bool ForEachLine(const std::string& path, std::string& error,
                 const std::function<bool(std::string_view, int, std::string&)>& onLine) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    // Numbering starts at 1 to match an editor's count; a file with no lines succeeds with nothing
    // read.
    for (int number = 1; std::getline(in, line); ++number) {
        std::string fault;
        if (!onLine(line, number, fault)) {
            error = path;
            error.append(":").append(std::to_string(number)).append(": ").append(fault);
            return false;
        }
    }
    return true;
}

// "first,rest" of a two-column file whose second column holds no comma.
bool SplitPair(std::string_view line, std::string_view& first, std::string_view& second, std::string& fault) {
    // Splits at the first comma only, so "P0133,Sensor, slow" keeps "Sensor, slow" whole as the
    // second column.
    const size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        fault = "expected two columns separated by a comma";
        return false;
    }
    first = Trim(line.substr(0, comma));
    second = Trim(line.substr(comma + 1));
    return true;
}

bool SetPidColumn(PidRow& row, std::string_view key, std::string_view value, std::string& fault) {
    // Names match exactly and case-sensitively; a column repeated in one block overwrites the
    // earlier value, and an empty value is stored as is.
    const std::pair<const char*, std::string*> texts[] = {
        {"szDesc", &row.szDesc},     {"szUnit", &row.szUnit}, {"szSIUnit", &row.szSIUnit}, {"UnitFun1", &row.UnitFun1},
        {"UnitFun2", &row.UnitFun2}, {"Func1", &row.Func1},   {"Func2", &row.Func2}};
    for (const auto& [name, field] : texts) {
        if (key == name) {
            *field = value;
            return true;
        }
    }
    const std::pair<const char*, int32_t*> numbers[] = {
        {"formula", &row.formula}, {"paraNum", &row.paraNum}, {"PointNum", &row.PointNum}};
    for (const auto& [name, field] : numbers) {
        if (key == name) {
            if (ParseInt(value, *field)) return true;
            fault = std::string(key) + " is no whole number";
            return false;
        }
    }
    fault = "unknown column '" + std::string(key) + "'";
    return false;
}

}  // namespace

bool ReadPidSource(const std::string& path, std::vector<PidRow>& rows, std::string& error) {
    rows.clear();
    return ForEachLine(path, error, [&](std::string_view line, int, std::string& fault) {
        const std::string_view text = Trim(line);
        // Comment and blank lines are recognised after trimming, so an indented '#' line is still
        // a comment.
        if (text.empty() || text.front() == '#') return true;
        if (text.front() == '[') {
            PidRow row;
            // "[0C]" gives row ID 12 and "[100]" is refused as 256. Duplicate IDs are not refused
            // here.
            if (text.back() != ']' || !ParseInt(text.substr(1, text.size() - 2), row.ID, 16) || row.ID > 0xFF) {
                fault = "expected [id] with a hexadecimal PID number 00 to FF";
                return false;
            }
            rows.push_back(row);
            return true;
        }
        const size_t equals = text.find('=');
        // A column line before any "[id]" header has no row to fill, so it is an error.
        if (rows.empty() || equals == std::string_view::npos) {
            fault = "expected 'column = value' inside a [id] block";
            return false;
        }
        // Only the first '=' separates, so a value such as a formula may itself contain '='.
        return SetPidColumn(rows.back(), Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), fault);
    });
}

bool ReadDtcSource(const std::string& path, int32_t busType, std::vector<DtcRow>& rows, std::string& error) {
    rows.clear();
    return ForEachLine(path, error, [&](std::string_view line, int number, std::string& fault) {
        if (number == 1 || Trim(line).empty()) return true;
        std::string_view code;
        std::string_view name;
        if (!SplitPair(line, code, name, fault)) return false;
        const auto value = DtcCodeValue(code);
        if (!value || name.empty()) {
            fault = "expected a trouble code such as P0133 and its name";
            return false;
        }
        // The stored description joins the code as written and its name with one blank, e.g.
        // "P0133" and "Slow Response" give "P0133 Slow Response".
        rows.push_back({busType, *value, std::string(code) + " " + std::string(name)});
        return true;
    });
}

bool ReadBusTypeSource(const std::string& path, std::vector<BusTypeRow>& rows, std::string& error) {
    rows.clear();
    return ForEachLine(path, error, [&](std::string_view line, int number, std::string& fault) {
        if (number == 1 || Trim(line).empty()) return true;
        std::string_view id;
        std::string_view name;
        BusTypeRow row;
        if (!SplitPair(line, id, name, fault)) return false;
        // The bus type ID is read in decimal, unlike the hexadecimal PID numbers.
        if (!ParseInt(id, row.ID) || name.empty()) {
            fault = "expected a number and a name";
            return false;
        }
        row.BusName = name;
        rows.push_back(row);
        return true;
    });
}

}  // namespace odrik::catalogue
