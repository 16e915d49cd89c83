#include "support/XlsxReading.h"

#include <regex>
#include <vector>

#include "support/TestSupport.h"

namespace odrik::test {

std::string Unzip(const std::string& file, const std::string& member) {
    return RunCommand("unzip -p '" + file + "' '" + member + "'").out;
}

std::map<std::string, std::string> XlsxCellTexts(const std::string& xlsx) {
    std::vector<std::string> strings;
    const std::string shared = Unzip(xlsx, "xl/sharedStrings.xml");
    const std::regex item("<si><t(?: [^>]*)?>([^<]*)</t></si>");
    for (auto it = std::sregex_iterator(shared.begin(), shared.end(), item); it != std::sregex_iterator(); ++it) {
        strings.push_back((*it)[1]);
    }
    std::map<std::string, std::string> texts;
    const std::string sheet = Unzip(xlsx, "xl/worksheets/sheet1.xml");
    const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"><v>([0-9]+)</v></c>");
    for (auto it = std::sregex_iterator(sheet.begin(), sheet.end(), cell); it != std::sregex_iterator(); ++it) {
        const size_t index = std::stoul((*it)[2]);
        texts[(*it)[1]] = index < strings.size() ? strings[index] : std::string();
    }
    return texts;
}

}  // namespace odrik::test
