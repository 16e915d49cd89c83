#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace odrik {

// The primary language ID of a locale name such as "de_DE.UTF-8" (en 9, de 7, fr 12, ...);
// 9 (English) for "C", "POSIX", an empty or an unknown name.
uint16_t PrimaryLanguageIdOfLocale(std::string_view localeName);

// The locale language ("de") of a primary language ID; empty for an ID no locale has.
std::string LocaleLanguageOfId(uint16_t languageId);

// The system's language: LC_ALL, then LC_MESSAGES, then LANG.
uint16_t SystemLanguageId();

// `[Language] default` of the configuration file as a 16-bit value; when it is 0, the system's.
uint16_t GetLanguageId(const std::string& configPath);

}  // namespace odrik
