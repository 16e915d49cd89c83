#include "core/app/LanguageResources.h"

#include <string>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"

namespace odrik {

bool LoadLanguageResources(const HomeFolder& home, uint16_t languageId, Reporter& reporter) {
    const std::string library = IniFile(home.ConfigPath()).ReadText("Dll", std::to_string(languageId), "", 99);
    if (library.empty()) {
        Messages().ClearCatalogue();
        return true;
    }
    const std::string path = home.LanguagePath(library);
    if (Messages().LoadCatalogue(path)) return true;
    reporter.ShowMessage(Msg(204) + "\n" + path);
    return false;
}

}  // namespace odrik
