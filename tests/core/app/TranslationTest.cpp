// The shipped German catalogue: complete, consistent with the English texts, and chosen through
// Odrik.ini the way a user's home folder gets it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/app/HomeFolder.h"
#include "core/app/IniFile.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "support/TestSupport.h"

namespace odrik {
namespace {

using test::RecordingReporter;
using test::TempDir;
using test::TestEnv;

// The printf conversions of a text in order ("%d", "%.2X", ...), which a translation must keep:
// a lost or swapped one makes snprintf read the wrong argument.
std::vector<std::string> Conversions(const std::string& text) {
    static const std::regex conversion("%[-+ #0]*[0-9]*(\\.[0-9]+)?[a-zA-Z%]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
    }
    return found;
}

TEST(GermanCatalogue, TranslatesEveryMessageAndKeepsItsConversions) {
    MessageTable german;
    ASSERT_TRUE(german.LoadCatalogue(TestEnv("ODRIK_SOURCE_DIR") + "/data/Language/German.lng"));
    std::vector<int> builtinIds;
    for (const auto& [id, english] : MessageTable::BuiltinEnglish()) {
        builtinIds.push_back(id);
        SCOPED_TRACE("message " + std::to_string(id));
        EXPECT_FALSE(german.Text(id).empty());
        EXPECT_EQ(Conversions(german.Text(id)), Conversions(english));
    }
    // Every built-in message has its German line, and no line names a message that does not exist.
    EXPECT_EQ(german.TranslatedIds(), builtinIds);
}

// A home folder seeded from the shipped data speaks German for language 7 and English otherwise.
TEST(GermanCatalogue, IsChosenByTheShippedSettingsForLanguageSeven) {
    TempDir parent;
    std::string error;
    const auto home = ResolveHomeFolder(parent.File("home"), error);
    ASSERT_TRUE(home) << error;
    for (const auto& [languageId, connected] : {std::pair{7, "Gerät verbunden"}, {9, "Device Connected"}}) {
        IniFile(home->ConfigPath()).WriteText("Language", "default", std::to_string(languageId));
        RecordingReporter reporter;
        ASSERT_TRUE(LoadLanguageResources(*home, GetLanguageId(home->ConfigPath()), reporter));
        EXPECT_EQ(Msg(217), connected);
        EXPECT_TRUE(reporter.messages.empty());
    }
    Messages().ClearCatalogue();
}

}  // namespace
}  // namespace odrik
