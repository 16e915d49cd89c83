// Every command of `odrik-cli help`: a usage error exits 2 with the command's usage line, a failure
// exits 1 with a message, success exits 0.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LoggerSimProcess.h"
#include "TripFileWriter.h"
#include "support/TestSupport.h"

namespace odrik::test {
namespace {

// The command names the help text lists: the first word of each line indented by two blanks.
std::set<std::string> HelpCommands(const std::string& help) {
    // Collects command names from `odrik-cli help` so the test can check that its cases cover
    // every listed command.
    std::set<std::string> names;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // The third character must not be a blank, so deeper-indented lines such as subcommand
        // lists are skipped.
        if (line.size() > 2 && line.starts_with("  ") && line[2] != ' ') {
            // "  trips [FILTERS]" yields "trips"; if the line has no further blank, find returns
            // npos, and npos - 2 wraps around, so substr takes the rest of the line.
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return names;
}

TEST(CliExitCodesTest, UsageErrorsFailuresAndSuccessOfEveryCommand) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "1"});
    ASSERT_TRUE(logger.Ready());
    const std::string tripFile = folder.File("trips.dat");
    std::string error;
    // Writes a trip file for the import cases and for the home's stored trips.
    ASSERT_TRUE(sim::GenerateFlash(2, 4).WriteTripFile(tripFile, error)) << error;

    TempDir home;    // the trips of tripFile stored
    TempDir broken;  // neither database is one
    TempDir files;
    // The string ends inside an opening quote; each caller appends the home path followed by "' ".
    const std::string cli = TestEnv("ODRIK_BIN_DIR") + "/odrik-cli --home '";
    const auto run = [&cli](const TempDir& at, const std::string& arguments) {
        // The order of the redirections matters: standard error first goes where standard output
        // was captured, and then standard output goes to /dev/null.
        return RunCommand(cli + at.path() + "' " + arguments + " 2>&1 >/dev/null");  // standard error only
    };
    ASSERT_EQ(run(home, "import '" + tripFile + "' --vehicle Van --driver Ann").status, 0);
    // paths seeds the broken home first, so the two files written next replace real files with
    // text.
    ASSERT_EQ(run(broken, "paths").status, 0);  // seeds the home folder
    WriteFile(broken.File("trip.db"), "not a database");
    WriteFile(broken.File("data/ENGLISH.dat"), "not a database");
    // The empty plain file stands where a home folder should be, for the "paths" failure case.
    WriteFile(files.File("plain"), "");

    struct Case {
        std::string arguments;
        const TempDir* home;
        int status;
    };
    const std::string port = " --port '" + logger.Link() + "'";
    const std::string report = " --csv '" + files.File("report.csv") + "'";
    const std::vector<Case> cases = {
        {"activities x", &home, 2},
        {"activities --from 2024-13-01", &home, 2},
        {"activities", &broken, 1},
        {"activities", &home, 0},
        {"bustypes frob", &home, 2},
        {"bustypes rename 9999 X", &home, 1},
        {"bustypes list", &home, 0},
        {"catalogue x", &home, 2},
        {"catalogue", &broken, 1},
        {"catalogue", &home, 0},
        {"database frob", &home, 2},
        {"database info", &broken, 1},
        {"database info", &home, 0},
        {"device frob", &home, 2},
        {"device find --port /nonexistent/port", &home, 1},
        {"device find" + port, &home, 0},
        {"devices frob", &home, 2},
        {"devices list", &broken, 1},
        {"devices list", &home, 0},
        {"download x", &home, 2},
        {"download --port /nonexistent/port", &home, 1},
        {"download --driver Ann" + port, &home, 0},
        {"drivers frob", &home, 2},
        {"drivers list", &broken, 1},
        {"drivers list", &home, 0},
        {"dtc 1 ZZ 00", &home, 2},
        {"dtc 1 01 43", &broken, 1},
        {"dtc 1 01 43", &home, 0},
        {"formula", &home, 2},
        {"formula '1+'", &home, 1},
        {"formula '1+1'", &home, 0},
        {"fuel frob", &home, 2},
        {"fuel list", &broken, 1},
        {"fuel list", &home, 0},
        {"import", &home, 2},
        {"import /nonexistent/trips.dat", &home, 1},
        {"import '" + tripFile + "'", &home, 0},
        {"maintenance frob", &home, 2},
        {"maintenance list", &broken, 1},
        {"maintenance list", &home, 0},
        {"paths extra-word", &home, 2},
        {"paths", &files, 1},  // a home folder that is no folder
        {"paths", &home, 0},
        {"pid 0D ZZ", &home, 2},
        {"scorecard extra-word", &home, 2},
        {"scorecard", &broken, 1},
        {"scorecard", &home, 0},
        {"pseudo-language", &home, 2},
        {"pseudo-language /nonexistent/folder/pseudo.lng", &home, 1},
        {"pseudo-language '" + files.File("pseudo.lng") + "'", &home, 0},
        {"pid 0D 20", &broken, 1},
        {"pid 0D 20", &home, 0},
        {"report frob", &home, 2},
        {"report trip 1 --frame 0" + report, &home, 2},
        {"report trip 9999" + report, &home, 1},
        {"report trip 1" + report, &home, 0},
        {"summary x", &home, 2},
        {"summary", &broken, 1},
        {"summary", &home, 0},
        {"trip frob 1", &home, 2},
        {"trip show 9999", &home, 1},
        {"trip show 1", &home, 0},
        {"trips --from x", &home, 2},
        {"trips", &broken, 1},
        {"trips", &home, 0},
        {"vehicles frob", &home, 2},
        {"vehicles rename 9999 X", &home, 1},
        {"vehicles list", &home, 0},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The command is the first word: "report trip 1 --csv ..." gives "report".
        const std::string name = c.arguments.substr(0, c.arguments.find(' '));
        covered.insert(name);
        // "paths" on a plain file: the file stands where the home folder should be.
        const CommandRun result = c.home == &files
                                      ? RunCommand(cli + files.File("plain") + "' " + c.arguments + " 2>&1 >/dev/null")
                                      : run(*c.home, c.arguments);
        EXPECT_EQ(result.status, c.status) << result.out;
        if (c.status == 2) {
            // A usage error must print the usage line of the very command that failed.
            EXPECT_NE(result.out.find("usage: odrik-cli " + name), std::string::npos) << result.out;
        }
        if (c.status == 1) {
            EXPECT_FALSE(result.out.empty()) << "a failure says why";
        }
    }
    const CommandRun help = RunCommand(cli + home.path() + "' help");
    ASSERT_EQ(help.status, 0);
    // The sets must be equal: a command added to help without cases fails here, as does a case for
    // a command that help does not list.
    EXPECT_EQ(covered, HelpCommands(help.out));
}

}  // namespace
}  // namespace odrik::test
