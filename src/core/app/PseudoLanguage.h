#pragma once
#include <string>

namespace odrik {

// The pseudo-language: every text of the built-in table in brackets ("⟦Search⟧"), each heading of a
// comma-separated heading list on its own. Chosen through [Dll] like any catalogue, it shows at a
// glance (and to the window test) every text on screen that does not come from the message table.
// For translators and tests; no language ID names it in the shipped Odrik.ini.
inline constexpr const char* kPseudoOpen = "\u27e6";
inline constexpr const char* kPseudoClose = "\u27e7";
// The language ID the pseudo-language is chosen under: the top of the user-defined primary IDs.
inline constexpr int kPseudoLanguageId = 0x3FF;

// The English text in brackets.
std::string PseudoText(const std::string& english);
// The whole catalogue file, one "ID<TAB>text" line per message.
std::string PseudoCatalogue();
// Writes the catalogue to `path`; false when it cannot be written.
[[nodiscard]] bool WritePseudoCatalogue(const std::string& path);

}  // namespace odrik
