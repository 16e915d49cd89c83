// A home folder seeded by an earlier release keeps that release's report templates, whose texts are
// English: the program's own are brought up to date, a user's edits are kept and said once.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/app/HomeFolder.h"
#include "core/app/IniFile.h"
#include "core/app/ReportTemplateUpgrade.h"
#include "support/TestSupport.h"

namespace odrik {
namespace {

using test::RecordingReporter;
using test::TempDir;
using test::TestEnv;

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class ReportTemplateUpgradeTest : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        const auto resolved = ResolveHomeFolder(parent.File("home"), error);
        ASSERT_TRUE(resolved) << error;
        home = *resolved;
    }

    std::string Template(const std::string& name) const { return home.ReportTemplateDir() + name; }
    static std::string Installed(const std::string& name) {
        return TestEnv("ODRIK_SHARE_DIR") + "/style/report/" + name;
    }

    TempDir parent;
    HomeFolder home;
    const std::string older =
        ReadWhole(TestEnv("ODRIK_SOURCE_DIR") + "/tests/core/app/older-templates/Trip Log Summary.txt");
};

TEST_F(ReportTemplateUpgradeTest, TheProgramsOlderTemplateIsReplacedSilently) {
    ASSERT_NE(older.find("title \"Trip Log Summary\""), std::string::npos);
    WriteWhole(Template("Trip Log Summary.txt"), older);
    RecordingReporter reporter;
    UpgradeReportTemplates(home, reporter);
    EXPECT_EQ(ReadWhole(Template("Trip Log Summary.txt")), ReadWhole(Installed("Trip Log Summary.txt")));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(ReportTemplateUpgradeTest, AnEditedTemplateIsKeptAndSaidOnce) {
    struct Case {
        const char* name;
        std::string text;
        bool said;
    };
    const Case cases[] = {
        // An older template with the user's width: English texts that no language reaches.
        {"Trip Log Summary.txt", older + "width A 30\n", true},
        // The current template edited: its texts are message IDs, nothing to say.
        {"FuelEntry.txt", ReadWhole(Installed("FuelEntry.txt")) + "width A 30\n", false},
    };
    for (const Case& c : cases) WriteWhole(Template(c.name), c.text);
    for (int start = 0; start < 2; ++start) {
        RecordingReporter reporter;
        UpgradeReportTemplates(home, reporter);
        for (const Case& c : cases) EXPECT_EQ(ReadWhole(Template(c.name)), c.text) << c.name;
        if (start == 0) {
            ASSERT_EQ(reporter.messages.size(), 1u);
            EXPECT_NE(reporter.messages[0].text.find("Trip Log Summary.txt"), std::string::npos)
                << reporter.messages[0].text;
            EXPECT_EQ(reporter.messages[0].text.find("FuelEntry.txt"), std::string::npos) << reporter.messages[0].text;
        } else {
            EXPECT_TRUE(reporter.messages.empty()) << "said again at the next start";
        }
    }
    EXPECT_EQ(IniFile(home.ConfigPath()).ReadText("Report", "TemplatesKept", ""), "Trip Log Summary.txt");
}

}  // namespace
}  // namespace odrik
