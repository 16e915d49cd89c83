// The shipped translation catalogues: complete, consistent with the English texts, and chosen
// through Odrik.ini the way a user's home folder gets it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "core/app/DeviceStatusMessage.h"
#include "core/app/HomeFolder.h"
#include "core/app/IniFile.h"
#include "core/app/LanguageId.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/app/PseudoLanguage.h"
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

// A catalogue file translates every built-in message, names none that does not exist, and keeps
// each message's conversions.
void ExpectCompleteCatalogue(const std::string& path) {
    std::vector<int> builtinIds;
    for (const auto& entry : MessageTable::BuiltinEnglish()) builtinIds.push_back(entry.first);
    MessageTable translation;
    ASSERT_TRUE(translation.LoadCatalogue(path));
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
        EXPECT_EQ(Conversions(translation.Text(id)), Conversions(english)) << "message " << id;
    }
}

// Every shipped catalogue, German and any added later.
TEST(TranslationCatalogues, TranslateEveryMessageAndKeepItsConversions) {
    int catalogues = 0;
    for (const auto& file : std::filesystem::directory_iterator(TestEnv("ODRIK_SOURCE_DIR") + "/data/Language")) {
        SCOPED_TRACE(file.path().filename().string());
        ++catalogues;
        ExpectCompleteCatalogue(file.path().string());
    }
    EXPECT_GE(catalogues, 1);
}

// The pseudo-language brackets each text, and each heading of a heading list on its own (the lists
// split them at the commas), and reads back through the catalogue loader as the English in brackets.
TEST(PseudoLanguage, BracketsEveryTextAndEachHeadingOfAList) {
    const std::pair<std::string, std::string> cases[] = {
        {"Search", "\u27e6Search\u27e7"},
        {"Trip %d of %d", "\u27e6Trip %d of %d\u27e7"},
        {"Driver ID,Name,", "\u27e6Driver ID\u27e7,\u27e6Name\u27e7,"},
        {"     ,Vehicle,Time,", "     ,\u27e6Vehicle\u27e7,\u27e6Time\u27e7,"},
        {"Done!\r\n", "\u27e6Done!\r\n\u27e7"},
        {"", "\u27e6\u27e7"}};
    for (const auto& [english, pseudo] : cases) EXPECT_EQ(PseudoText(english), pseudo) << english;

    TempDir dir;
    ASSERT_TRUE(WritePseudoCatalogue(dir.File("Pseudo.lng")));
    ExpectCompleteCatalogue(dir.File("Pseudo.lng"));
    MessageTable pseudo;
    ASSERT_TRUE(pseudo.LoadCatalogue(dir.File("Pseudo.lng")));
    for (const auto& [id, english] : MessageTable::BuiltinEnglish()) {
        EXPECT_EQ(pseudo.Text(id), PseudoText(english)) << "message " << id;
    }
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

// The cause of a device failure reaches the user in their language; in English it reads as the
// trace writes it.
TEST(DeviceStatusMessages, AreTranslatedAndReadInEnglishAsTheTrace) {
    const DeviceStatus statuses[] = {DeviceStatus::Of(DeviceStatusCode::kTimeout),
                                     DeviceStatus::Of(DeviceStatusCode::kRefused),
                                     DeviceStatus::FromErrno(EACCES),
                                     DeviceStatus::FromErrno(ENODEV),
                                     DeviceStatus::FromErrno(EBUSY),
                                     DeviceStatus::Of(DeviceStatusCode::kCancelled)};
    for (const DeviceStatus& status : statuses) EXPECT_EQ(DeviceStatusMessage(status), DeviceStatusText(status));

    TempDir dir;
    ASSERT_TRUE(WritePseudoCatalogue(dir.File("Pseudo.lng")));
    ASSERT_TRUE(Messages().LoadCatalogue(dir.File("Pseudo.lng")));
    EXPECT_EQ(DeviceStatusMessage(DeviceStatus::Of(DeviceStatusCode::kTimeout)), "\u27e6timeout\u27e7");
    EXPECT_THAT(DeviceStatusMessage(DeviceStatus::FromErrno(EACCES)),
                testing::StartsWith("\u27e6\u27e6no access\u27e7 ("));
    Messages().ClearCatalogue();
}

}  // namespace
}  // namespace odrik
