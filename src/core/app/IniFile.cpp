/*
 * Reads and writes INI values by scanning the whole file on every call, with nothing cached. Each
 * Find, ReadText or ReadInt reopens and parses the file. WriteText reads every line, changes or
 * adds one, and writes the result to a temporary file that is renamed over the original. Names are
 * matched without case after trimming blanks, and the first matching key in a matching section
 * wins; a missing or unreadable file reads as empty.
 */
#include "core/app/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/base/NumberText.h"
#include "core/base/TextCompare.h"

namespace odrik {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Drops the CR of a CRLF line ending, so such files match the same keys.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section name of a "[name]" line, or nothing.
bool SectionOf(std::string_view line, std::string_view& name) {
    line = Trim(line);
    // A "[" line without its closing "]" is not a section, and the current section stays in force.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    name = Trim(line.substr(1, line.size() - 2));
    return true;
}

// The key and value of a "key=value" line, or nothing.
bool KeyValueOf(std::string_view line, std::string_view& key, std::string_view& value) {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    // A key starting with ';', as in ";Metric=0", is a commented-out line and is skipped, as is an
    // empty key ("=5").
    return !key.empty() && key.front() != ';';
}

std::string CutToLength(std::string text, size_t maxLength) {
    if (text.size() <= maxLength) return text;
    // Backs up over UTF-8 continuation bytes so the cut never splits a character: "aéb" (61 C3 A9
    // 62) with maxLength 2 has a continuation byte at index 2, so cut becomes 1 and "a" is kept.
    size_t cut = maxLength;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // keep whole characters
    text.resize(cut);
    return text;
}

}  // namespace

bool IniFile::Find(std::string_view section, std::string_view key, std::string& value) const {
    bool inSection = false;
    for (const auto& line : ReadLines(path_)) {
        std::string_view name, k, v;
        if (SectionOf(line, name)) {
            // A later section with the same name is entered again, so its keys are searched too,
            // and the first match still wins.
            inSection = EqualIgnoringCase(name, section);
        } else if (inSection && KeyValueOf(line, k, v) && EqualIgnoringCase(k, key)) {
            value = std::string(v);
            return true;
        }
    }
    return false;
}

std::string IniFile::ReadText(std::string_view section, std::string_view key, std::string_view defaultValue,
                              size_t maxLength) const {
    std::string value;
    if (!Find(section, key, value)) value = std::string(defaultValue);
    return CutToLength(std::move(value), maxLength);
}

int IniFile::ReadInt(std::string_view section, std::string_view key, int defaultValue) const {
    std::string value;
    if (!Find(section, key, value)) return defaultValue;
    return static_cast<int>(ParseLeadingInt(value));
}

bool IniFile::WriteText(std::string_view section, std::string_view key, std::string_view value,
                        int* systemError) const {
    auto lines = ReadLines(path_);
    const std::string entry = std::string(key) + "=" + std::string(value);
    bool inSection = false;
    // Points after the section's last non-blank line, so a new key goes before the blank lines
    // that separate it from the next section; -1 means no matching section was seen.
    std::ptrdiff_t sectionEnd = -1;  // index after the last line of the matching section
    bool written = false;
    // Stops at the first matching key, the same one Find returns; later duplicates keep their old
    // values.
    for (size_t i = 0; i < lines.size() && !written; ++i) {
        std::string_view name, k, v;
        if (SectionOf(lines[i], name)) {
            inSection = EqualIgnoringCase(name, section);
            if (inSection) sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
        } else if (inSection) {
            if (KeyValueOf(lines[i], k, v) && EqualIgnoringCase(k, key)) {
                lines[i] = entry;
                written = true;
            } else if (!Trim(lines[i]).empty()) {
                sectionEnd = static_cast<std::ptrdiff_t>(i) + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd < 0) {
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + sectionEnd, entry);
        }
    }
    std::ostringstream text;
    for (const auto& line : lines) text << line << "\n";
    // Every line is rewritten with "\n" endings, so CRs read earlier are dropped from the whole
    // file.
    const std::string temporary = path_ + ".tmp";
    const auto failed = [systemError] {
        if (systemError != nullptr) *systemError = errno != 0 ? errno : EIO;
        return false;
    };
    // Cleared so that failed() can tell a stream failure that set no errno, which it reports as
    // EIO.
    errno = 0;
    {
        // The stream lives in its own block, so it is closed before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text.str()) || !out.flush()) return failed();
    }
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        const bool reported = failed();
        // Removed only after failed() has read errno, so the removal cannot change the reported
        // error.
        std::remove(temporary.c_str());
        return reported;
    }
    return true;
}

}  // namespace odrik
