/*
 * Reads the catalogue file name for this language from the config's Dll section, loads it into the
 * shared message table, and reports either a failed load or the numbers whose translations were
 * rejected.
 */
#include "core/app/LanguageResources.h"

#include <string>
#include <vector>

#include "core/app/IniFile.h"
#include "core/app/Messages.h"
#include "core/app/Reporter.h"

namespace odrik {
namespace {

constexpr int kMsgLanguageUnloadable = 204;
constexpr int kMsgLanguageFieldsDiffer = 2000;

}  // namespace

bool LoadLanguageResources(const HomeFolder& home, uint16_t languageId, Reporter& reporter) {
    const std::string library = IniFile(home.ConfigPath()).ReadText("Dll", std::to_string(languageId), "", 99);
    // An empty entry is no error: the catalogue is cleared and the call still succeeds.
    if (library.empty()) {
        Messages().ClearCatalogue();
        return true;
    }
    const std::string path = home.LanguagePath(library);
    if (!Messages().LoadCatalogue(path)) {
        reporter.ShowMessage(Msg(kMsgLanguageUnloadable) + "\n" + path);
        return false;
    }
    if (const std::vector<int>& dropped = Messages().DroppedIds(); !dropped.empty()) {
        std::string ids;
        // Joins the rejected numbers in ascending order, e.g. 267 and 1101 give "267, 1101".
        for (const int id : dropped) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        reporter.ShowMessage(MsgWith(kMsgLanguageFieldsDiffer, {path, ids}));
    }
    return true;
}

}  // namespace odrik
