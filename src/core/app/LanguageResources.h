#pragma once
#include <cstdint>

#include "core/app/HomeFolder.h"

namespace odrik {

class Reporter;

// Loads the translation catalogue named by `[Dll] <language ID>` from the Language folder. An empty
// entry keeps the built-in texts. A named catalogue that cannot be loaded is reported (message 204,
// a line break and the full path) and gives false: the program then ends. Entries whose printf fields
// differ from the English text's are left out and named in one message; the program goes on.
[[nodiscard]] bool LoadLanguageResources(const HomeFolder& home, uint16_t languageId, Reporter& reporter);

}  // namespace odrik
