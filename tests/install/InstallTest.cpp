// `cmake --install` into a fresh prefix, then the installed programs on their own: no build tree, no
// ODRIK_SHARE_DIR, a home folder that does not exist yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace odrik::test {
namespace {

namespace fs = std::filesystem;

// Shared fixture: the install runs once for the whole suite into one temporary prefix, and every
// test then reads or runs the files under that prefix.
class InstallTest : public ::testing::Test {
protected:
    // The install's exit status is stored rather than asserted, so that each test's SetUp reports
    // a failed install. Standard output is discarded, but standard error still reaches the log,
    // and each path is single-quoted so that blanks survive the shell.
    static void SetUpTestSuite() {
        prefix_ = std::make_unique<TempDir>();
        const CommandRun install =
            RunCommand("'" + TestEnv("ODRIK_CMAKE") + "' --install '" + TestEnv("ODRIK_BUILD_DIR") + "' --prefix '" +
                       prefix_->path() + "' >/dev/null");
        // Any nonzero exit status, including a failure to start cmake, leaves installed_ false.
        installed_ = install.status == 0;
    }
    // Releases the prefix's TempDir once the last test of the suite has run.
    static void TearDownTestSuite() { prefix_.reset(); }

    // Stops each test at once if the install failed, naming the prefix that was used.
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install into " << prefix_->path() << " failed"; }

    // Maps a path relative to the prefix, such as "bin/odrik-cli", to the path inside the
    // installed tree.
    static std::string Installed(const std::string& relative) { return prefix_->File(relative); }

    // Runs an installed program with nothing of the build's environment that could point it elsewhere.
    static CommandRun RunInstalled(const std::string& arguments) {
        // The quote closes right after "bin/", so `arguments` must begin with the program's name:
        // RunInstalled("odrik-cli paths") becomes '<prefix>/bin/'odrik-cli paths, which the shell
        // joins into one path.
        return RunCommand("env -u ODRIK_SHARE_DIR -u ODRIK_HOME -u XDG_DATA_HOME '" + Installed("bin/") + "'" +
                          arguments);
    }

    // Static so that SetUpTestSuite, TearDownTestSuite and every test share one prefix and one
    // result.
    static std::unique_ptr<TempDir> prefix_;
    static bool installed_;
};

std::unique_ptr<TempDir> InstallTest::prefix_;
bool InstallTest::installed_ = false;

// Each expected path is checked on its own, so one run reports every missing file by name rather
// than stopping at the first.
TEST_F(InstallTest, EveryFileLandsInItsStandardPlace) {
    std::vector<std::string> expected = {
        "bin/odrik-cli",
        "bin/odrik-logger-sim",
        "share/odrik/Odrik.ini",
        "share/odrik/data/ENGLISH.dat",
        "share/odrik/Language/German.lng",
        "share/odrik/style/report/Home Summary.txt",
        "share/odrik/style/report/README.md",
        "share/applications/org.odrik.Odrik.desktop",
        "share/icons/hicolor/scalable/apps/org.odrik.Odrik.svg",
        "share/metainfo/org.odrik.Odrik.metainfo.xml",
        "lib/udev/rules.d/70-odrik.rules",
        "share/man/man1/odrik-cli.1",
        "share/man/man1/odrik-logger-sim.1",
        "share/bash-completion/completions/odrik-cli",
    };
#ifdef ODRIK_WITH_GUI
    // The GUI program and its help document are expected only in builds with ODRIK_WITH_GUI.
    expected.insert(expected.end(), {"bin/odrik", "share/odrik/help/ODRIK_English.pdf"});
#endif
    for (const std::string& file : expected) EXPECT_TRUE(fs::is_regular_file(Installed(file))) << file;
}

TEST_F(InstallTest, TheInstalledCommandLineSeedsANewHomeAndReadsTheShippedCatalogue) {
    // The home is a not-yet-existing path with a blank in its name inside a fresh folder, so the
    // program must create it and must quote it correctly.
    TempDir parent;
    const std::string home = parent.File("new home");
    const CommandRun paths = RunInstalled("odrik-cli --home '" + home + "' paths");
    ASSERT_EQ(paths.status, 0);
    // paths prints tab-separated name and path pairs; the catalogue must already point into the
    // new home.
    EXPECT_NE(paths.out.find("catalogue\t" + home + "/data/ENGLISH.dat\n"), std::string::npos) << paths.out;
    // The seeded catalogue must be a byte-for-byte copy of the shipped one.
    EXPECT_EQ(ReadFile(home + "/data/ENGLISH.dat"), ReadFile(Installed("share/odrik/data/ENGLISH.dat")));
    EXPECT_TRUE(fs::is_regular_file(home + "/Language/German.lng"));
    EXPECT_TRUE(fs::is_regular_file(home + "/style/report/Trip Detail Plot View.txt"));
#ifdef ODRIK_WITH_GUI
    EXPECT_TRUE(fs::is_regular_file(home + "/help/ODRIK_English.pdf"));
#endif

    const CommandRun catalogue = RunInstalled("odrik-cli --home '" + home + "' catalogue");
    ASSERT_EQ(catalogue.status, 0);
    // The installed catalogue must list PID 0D on its own line; on failure only the first 400
    // characters are shown.
    EXPECT_NE(catalogue.out.find("\n0D\tVehicle speed"), std::string::npos) << catalogue.out.substr(0, 400);
}

TEST_F(InstallTest, TheDesktopEntryAndTheMetainfoValidate) {
    const CommandRun desktop =
        RunCommand("desktop-file-validate '" + Installed("share/applications/org.odrik.Odrik.desktop") + "' 2>&1");
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    // With standard error merged into the output, any warning or hint fails the check even when
    // the exit status is 0.
    EXPECT_EQ(desktop.out, "");  // warnings and hints count too
    const CommandRun metainfo = RunCommand("appstreamcli validate --no-net '" +
                                           Installed("share/metainfo/org.odrik.Odrik.metainfo.xml") + "' 2>&1");
    // Only appstreamcli's exit status is checked; --no-net keeps the validation offline.
    EXPECT_EQ(metainfo.status, 0) << metainfo.out;
}

TEST_F(InstallTest, EveryProgramTellsItsVersion) {
    std::vector<std::string> programs = {"odrik-cli", "odrik-logger-sim"};
#ifdef ODRIK_WITH_GUI
    programs.push_back("odrik");  // answered without a display
#endif
    for (const std::string& program : programs) {
        const CommandRun version = RunInstalled(program + " --version");
        EXPECT_EQ(version.status, 0) << program;
        // String-literal concatenation requires ODRIK_VERSION to be a string literal; the output
        // must be exactly the program name, one blank, the version and a newline.
        EXPECT_EQ(version.out, program + " " ODRIK_VERSION "\n");
    }
}

// The words `odrik-cli help` names: its commands, their subcommands and every option.
std::set<std::string> HelpWords(const std::string& help) {
    std::set<std::string> words;
    // Capture group 1 of each pattern is the word. The subcommand pattern needs exactly 31 blanks
    // after a newline, so a change in the help's column layout silently empties it.
    const std::regex patterns[] = {
        std::regex(R"((?:^|\n)  ([a-z]+) )"),                           // a command
        std::regex(R"(\n {31}([a-z][a-z-]*))"),                         // a subcommand in a command's own list
        std::regex(R"(SUBCOMMAND +([a-z][a-z-]*)(?= \[| \|| [A-Z]))"),  // the first one on the command's line
        std::regex(R"(\| ?([a-z][a-z-]*))"),                            // an alternative
        std::regex(R"(([a-z][a-z-]*)\|)"),
        std::regex(R"(\breport ([a-z][a-z-]*))"),
        std::regex(R"((--[a-z][a-z-]*))"),  // an option
    };
    for (const std::regex& pattern : patterns) {
        // Walks every non-overlapping match in the whole text; the set drops words that several
        // patterns or lines find.
        for (std::sregex_iterator match(help.begin(), help.end(), pattern), end; match != end; ++match) {
            words.insert((*match)[1]);
        }
    }
    return words;
}

bool HasWord(const std::string& text, const std::string& word) {
    // The word must be bounded by the text's ends or by a character other than a lowercase letter
    // or hyphen: "report" does not match inside "reports" or "--report". The word is inserted into
    // the pattern unescaped, which holds up only because words are letters and hyphens.
    return std::regex_search(text, std::regex("(^|[^a-z-])" + word + "($|[^a-z-])"));
}

TEST_F(InstallTest, TheManualPageAndTheCompletionKnowEveryCommandAndOptionOfHelp) {
    const CommandRun help = RunInstalled("odrik-cli help");
    ASSERT_EQ(help.status, 0);
    const std::set<std::string> words = HelpWords(help.out);
    // Guards against the patterns matching nothing, which would make the loop below pass
    // vacuously.
    for (const char* sample : {"report", "economy", "diagnostic-detail", "update", "--xlsx", "--version", "--trace"}) {
        ASSERT_TRUE(words.contains(sample)) << sample << " not found in the help text: the patterns are stale";
    }
    // The manual page as a reader sees it: no font changes, plain hyphens.
    std::string manual = ReadFile(Installed("share/man/man1/odrik-cli.1"));
    // Removes the troff font escapes \fB, \fI, \fR and \fP, so "\fB--xlsx\fR" reads "--xlsx".
    manual = std::regex_replace(manual, std::regex(R"(\\f[BIRP])"), "");
    manual = std::regex_replace(manual, std::regex(R"(\\-)"), "-");
    const std::string completion = ReadFile(Installed("share/bash-completion/completions/odrik-cli"));
    for (const std::string& word : words) {
        EXPECT_TRUE(HasWord(manual, word)) << "the manual page lacks " << word;
        EXPECT_TRUE(HasWord(completion, word)) << "the completion lacks " << word;
    }
}

}  // namespace
}  // namespace odrik::test
