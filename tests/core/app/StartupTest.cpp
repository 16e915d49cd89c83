#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/app/HomeFolder.h"
#include "core/app/LanguageResources.h"
#include "core/app/Messages.h"
#include "core/app/SingleInstance.h"
#include "core/session/ProgramContext.h"
#include "support/TestSupport.h"

namespace odrik {
namespace {

using test::RecordingReporter;
using test::TempDir;
using test::WriteFile;

TEST(LanguageResources, NoDllEntryKeepsTheBuiltInTextsSilently) {
    TempDir dir;
    RecordingReporter reporter;
    EXPECT_TRUE(LoadLanguageResources(HomeFolder{dir.path()}, 9, reporter));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(Msg(196), "Failed to enter user mode!");
    EXPECT_EQ(Msg(267), "Trip %d of %d");
}

TEST(LanguageResources, ACatalogueOverridesAndFallsBack) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("Language"));
    WriteFile(dir.File("Odrik.ini"), "[Dll]\n7=deutsch.txt\n");
    WriteFile(dir.File("Language/deutsch.txt"), "# German\n245\tHerunterladen\n210\tFertig!\\r\\n\n");
    RecordingReporter reporter;
    ASSERT_TRUE(LoadLanguageResources(HomeFolder{dir.path()}, 7, reporter));
    EXPECT_EQ(Msg(245), "Herunterladen");
    EXPECT_EQ(Msg(210), "Fertig!\r\n");
    EXPECT_EQ(Msg(281), "All");  // not translated: the built-in text
    Messages().ClearCatalogue();
}

// A user's catalogue whose fields differ from the English text's would make a printf read what was
// never passed: such entries are left out, named once, and the English text stands in.
TEST(LanguageResources, EntriesWithOtherFieldsThanTheEnglishAreDroppedAndNamed) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("Language"));
    WriteFile(dir.File("Odrik.ini"), "[Dll]\n7=deutsch.txt\n");
    WriteFile(dir.File("Language/deutsch.txt"),
              "1101\tDownload unvollständig: %s Sektoren übersprungen.\n"  // %s for %d
              "267\tFahrt %d von %d (%d)\n"                                // one field too many
              "1104\tPort %s: %s\n"                                        // kept
              "245\tHerunterladen 100%%\n"                                 // "%%" is no field
              "5000\tUnbekannt %s\n");                                     // no English text to agree with
    RecordingReporter reporter;
    ASSERT_TRUE(LoadLanguageResources(HomeFolder{dir.path()}, 7, reporter));
    EXPECT_EQ(Messages().DroppedIds(), (std::vector<int>{267, 1101, 5000}));
    ASSERT_EQ(reporter.messages.size(), 1u);
    const std::string& said = reporter.messages[0].text;
    EXPECT_NE(said.find(dir.path() + "/Language/deutsch.txt"), std::string::npos) << said;
    EXPECT_NE(said.find("267, 1101, 5000"), std::string::npos) << said;
    EXPECT_EQ(MsgWith(1101, {"4"}), "The download is incomplete: a page failed its check and 4 sectors were skipped.");
    EXPECT_EQ(Msg(267), "Trip %d of %d");
    EXPECT_EQ(MsgWith(1104, {"/dev/ttyACM0", "busy"}), "Port /dev/ttyACM0: busy");
    EXPECT_EQ(Msg(245), "Herunterladen 100%%");
    Messages().ClearCatalogue();
}

TEST(MessageFields, AreReadAsPrintfReadsThemAndFilledInTurn) {
    EXPECT_EQ(PrintfFields("%d of %5.2f, %-3s %% %.2X %ld %"),
              (std::vector<std::string>{"%d", "%5.2f", "%-3s", "%.2X", "%ld", "%"}));
    EXPECT_EQ(FillFields("%s at block %d of %d", {"cut", "7"}), "cut at block 7 of %d");
    EXPECT_EQ(FillFields("%d%%", {"%s"}), "%s%%");  // a value is never read as a field
}

TEST(LanguageResources, AMissingCatalogueIsReportedWithItsPathAndStops) {
    TempDir dir;
    WriteFile(dir.File("Odrik.ini"), "[Dll]\n9=missing.txt\n");
    RecordingReporter reporter;
    EXPECT_FALSE(LoadLanguageResources(HomeFolder{dir.path()}, 9, reporter));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text,
              "Unable to load Language resource DLL!\n" + dir.path() + "/Language/missing.txt");
}

// A name of the test's own, so that a running program is no other instance.
std::string TestLockName() { return "odrik-test-lock-" + std::to_string(::getpid()); }

TEST(SingleInstance, ASecondInstanceIsRefusedUntilTheFirstEnds) {
    {
        SingleInstanceLock first(TestLockName());
        EXPECT_FALSE(first.EnsureSingleInstance());
        SingleInstanceLock second(TestLockName());
        EXPECT_TRUE(second.EnsureSingleInstance());
    }
    SingleInstanceLock third(TestLockName());
    EXPECT_FALSE(third.EnsureSingleInstance());
}

// The lock of one user holds off another user's instance; no file of either is involved (a file in
// /tmp of another user cannot even be opened where fs.protected_regular is set).
TEST(SingleInstance, AnotherUsersInstanceIsRefusedToo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to become another user";
    const std::string name = TestLockName();
    SingleInstanceLock first(name);
    ASSERT_FALSE(first.EnsureSingleInstance());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        SingleInstanceLock second(name);
        ::_exit(second.EnsureSingleInstance() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's instance was not refused";
}

TEST(HomeFolder, ExplicitFolderIsCreatedAndSeededWithoutOverwriting) {
    TempDir share;
    std::filesystem::create_directories(share.File("data"));
    WriteFile(share.File("data/ENGLISH.dat"), "shipped");
    WriteFile(share.File("data/extra.txt"), "shipped");
    const std::string shippedShare = test::TestEnv("ODRIK_SHARE_DIR");
    setenv("ODRIK_SHARE_DIR", share.path().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    TempDir parent;
    std::filesystem::create_directories(parent.File("home/data"));
    WriteFile(parent.File("home/data/ENGLISH.dat"), "user's own");
    std::string error;
    const auto home = ResolveHomeFolder(parent.File("home/"), error);
    // Later tests seed from the shipped data.
    setenv("ODRIK_SHARE_DIR", shippedShare.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
    ASSERT_TRUE(home) << error;
    EXPECT_EQ(home->dir, parent.File("home"));
    EXPECT_EQ(test::ReadFile(parent.File("home/data/ENGLISH.dat")), "user's own");
    EXPECT_EQ(test::ReadFile(parent.File("home/data/extra.txt")), "shipped");
    EXPECT_TRUE(std::filesystem::is_directory(parent.File("home/tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(parent.File("home/style/report")));
}

TEST(ProgramContext, StartsWithoutACatalogueAndCreatesAnEmptyTripDatabase) {
    TempDir dir;
    RecordingReporter reporter;
    ProgramContext context(HomeFolder{dir.path()}, reporter);
    context.Start();
    // The missing catalogue is reported once for its open and once for each of its three loads;
    // the trip database is created and its loads run silently.
    ASSERT_EQ(reporter.messages.size(), 4u);
    for (const auto& message : reporter.messages) EXPECT_EQ(message.caption, "Database error: ");
    EXPECT_TRUE(std::filesystem::exists(dir.File("trip.db")));
    EXPECT_TRUE(context.database().IsOpen(DbConnection::Trip));
    EXPECT_FALSE(context.database().IsOpen(DbConnection::Catalogue));
    EXPECT_TRUE(context.pids().empty());
    EXPECT_TRUE(context.vehicles().empty());
}

}  // namespace
}  // namespace odrik
