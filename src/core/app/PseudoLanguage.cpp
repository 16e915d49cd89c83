#include "core/app/PseudoLanguage.h"

#include <fstream>

#include "core/app/Messages.h"

namespace odrik {
namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string Bracketed(const std::string& piece) { return std::string(kPseudoOpen) + piece + kPseudoClose; }

}  // namespace

std::string PseudoText(const std::string& english) {
    // A text ending in a comma is a list of column headings that the lists split at the commas: each
    // heading gets its own brackets, and a blank one (a hidden column) stays blank.
    if (english.empty() || english.back() != ',') return Bracketed(english);
    std::string out;
    size_t start = 0;
    for (size_t comma = english.find(','); comma != std::string::npos; comma = english.find(',', start)) {
        const std::string piece = english.substr(start, comma - start);
        out += (piece.find_first_not_of(' ') == std::string::npos ? piece : Bracketed(piece)) + ",";
        start = comma + 1;
    }
    return out;
}

std::string PseudoCatalogue() {
    std::string file =
        "# ODRIK's pseudo-language: every text in brackets. A text on screen without them does not come\n"
        "# from the message table. Select it in Odrik.ini: [Language] default=1023 and [Dll] 1023=<this file>.\n";
    for (const auto& [id, english] : MessageTable::BuiltinEnglish()) {
        file += std::to_string(id) + "\t" + Escaped(PseudoText(english)) + "\n";
    }
    return file;
}

bool WritePseudoCatalogue(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << PseudoCatalogue();
    return static_cast<bool>(out.flush());
}

}  // namespace odrik
