/*
 * Works out the program's language ID. A non-zero `[Language] default` in the configuration wins;
 * otherwise the first non-empty locale variable is cut to its leading letters and looked up in a
 * fixed table. The same table answers the reverse question for LocaleLanguageOfId.
 */
#include "core/app/LanguageId.h"

#include <cctype>
#include <cstdlib>
#include <map>

#include "core/app/IniFile.h"

namespace odrik {

namespace {

const std::map<std::string, uint16_t, std::less<>>& LocaleLanguageIds() {
    // Built once on first use; "nb", "nn" and "no" share one ID, and the reverse lookup walks the
    // map in key order, so it returns "nb" for it.
    static const std::map<std::string, uint16_t, std::less<>> ids = {
        {"ar", 1},  {"bg", 2},  {"ca", 3},  {"zh", 4},  {"cs", 5},  {"da", 6},  {"de", 7},  {"el", 8},
        {"en", 9},  {"es", 10}, {"fi", 11}, {"fr", 12}, {"he", 13}, {"hu", 14}, {"is", 15}, {"it", 16},
        {"ja", 17}, {"ko", 18}, {"nl", 19}, {"no", 20}, {"nb", 20}, {"nn", 20}, {"pl", 21}, {"pt", 22},
        {"ro", 24}, {"ru", 25}, {"hr", 26}, {"sk", 27}, {"sq", 28}, {"sv", 29}, {"th", 30}, {"tr", 31},
        {"ur", 32}, {"id", 33}, {"uk", 34}, {"be", 35}, {"sl", 36}, {"et", 37}, {"lv", 38}, {"lt", 39},
        {"fa", 41}, {"vi", 42}, {"hy", 43}, {"eu", 45}, {"mk", 47}, {"af", 54}, {"ka", 55}, {"hi", 57},
        {"ms", 62}, {"kk", 63}, {"sw", 65}, {"bn", 69}, {"ta", 73}, {"te", 74}, {"mr", 78}, {"gl", 86},
    };
    return ids;
}

}  // namespace

std::string LocaleLanguageOfId(uint16_t languageId) {
    for (const auto& [language, id] : LocaleLanguageIds()) {
        if (id == languageId) return language;
    }
    return {};
}

uint16_t PrimaryLanguageIdOfLocale(std::string_view localeName) {
    const auto& ids = LocaleLanguageIds();
    std::string language;
    for (char c : localeName) {
        // Stops at the first non-letter: "de_DE.UTF-8" gives "de", while "C" gives "c", which the
        // table lacks, so the result is 9.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const auto it = ids.find(language);
    return it == ids.end() ? 9 : it->second;
}

uint16_t SystemLanguageId() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides, even when its language is unknown.
        if (value && *value) return PrimaryLanguageIdOfLocale(value);
    }
    return 9;
}

uint16_t GetLanguageId(const std::string& configPath) {
    const auto configured = static_cast<uint16_t>(IniFile(configPath).ReadInt("Language", "default", 0));
    // The system ID is masked to its low 10 bits; a configured value is only narrowed to 16 bits.
    return configured != 0 ? configured : static_cast<uint16_t>(SystemLanguageId() & 0x3FF);
}

}  // namespace odrik
