// The shipped translation catalogues: complete, consistent with the English texts, and chosen
// through Odrik.ini the way a user's home folder gets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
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

// Every shipped catalogue, German and any added later.
TEST(TranslationCatalogues, TranslateEveryMessageAndKeepItsConversions) {
    std::vector<int> builtinIds;
    for (const auto& entry : MessageTable::BuiltinEnglish()) builtinIds.push_back(entry.first);
    int catalogues = 0;
    for (const auto& file : std::filesystem::directory_iterator(TestEnv("ODRIK_SOURCE_DIR") + "/data/Language")) {
        SCOPED_TRACE(file.path().filename().string());
        ++catalogues;
        MessageTable translation;
        ASSERT_TRUE(translation.LoadCatalogue(file.path().string()));
        // Every built-in message has its line, and no line names a message that does not exist.
        const std::vector<int> translatedIds = translation.TranslatedIds();
        std::vector<int> untranslated, unknown;
        std::ranges::set_difference(builtinIds, translatedIds, std::back_inserter(untranslated));
        std::ranges::set_difference(translatedIds, builtinIds, std::back_inserter(unknown));
        EXPECT_THAT(untranslated, ::testing::IsEmpty());
        EXPECT_THAT(unknown, ::testing::IsEmpty());
        // A shipped entry is never dropped for its printf fields.
        EXPECT_THAT(translation.DroppedIds(), ::testing::IsEmpty());
        for (const auto& [id, english] : MessageTable::BuiltinEnglish()) {
            EXPECT_FALSE(translation.Text(id).empty()) << "message " << id;
        }
    }
    EXPECT_GE(catalogues, 1);
}

// A home folder seeded from the shipped data speaks German for language 7 and English otherwise.
TEST(GermanCatalogue, IsChosenByTheShippedSettingsForLanguageSeven) {
    TempDir parent;
    std::string error;
    const auto home = ResolveHomeFolder(parent.File("home"), error);
    ASSERT_TRUE(home) << error;
    for (const auto& [languageId, connected] : {std::pair{7, "Gerät verbunden"}, {9, "Device Connected"}}) {
        ASSERT_TRUE(IniFile(home->ConfigPath()).WriteText("Language", "default", std::to_string(languageId)));
        RecordingReporter reporter;
        ASSERT_TRUE(LoadLanguageResources(*home, GetLanguageId(home->ConfigPath()), reporter));
        EXPECT_EQ(Msg(217), connected);
        EXPECT_TRUE(reporter.messages.empty());
    }
    Messages().ClearCatalogue();
}

}  // namespace
}  // namespace odrik
