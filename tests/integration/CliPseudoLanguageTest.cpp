// odrik-cli under the pseudo-language: every text it prints for a person comes from the message
// table, so every word it prints is in brackets, except data (names, numbers, dates, paths) and the
// syntax of a command (its words, option names, placeholders in capitals). A text added as an
// English literal shows up here as words outside the brackets.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliHomeTest.h"
#include "LoggerSimProcess.h"
#include "core/app/IniFile.h"
#include "core/app/PseudoLanguage.h"

namespace odrik::test {
namespace {

// The words of the commands' syntax, which stay as typed in every language.
// clang-format off
const std::set<std::string> kSyntaxWords = {
    "odrik-cli", "activities", "bustypes", "catalogue", "database", "copy", "info", "device", "devices",
    "download", "drivers", "dtc", "formula", "fuel", "import", "paths", "pid", "pseudo-language", "report",
    "home", "triplog", "diagnostic", "diagnostic-detail", "summary", "trip", "show", "delete", "trips",
    "vehicles", "list", "add", "rename", "economy", "find", "clock", "pids", "led", "alarm", "cel", "on",
    "off", "clear", "reset", "update", "help", "dat", "bin", "CONNINFO-or-PATH", "maintenance", "done", "history",
    "dtc-history", "odometer", "scorecard", "driver", "vehicle",
};
// clang-format on

// `text` without what is inside the pseudo-language's brackets (which nest when a translated text
// is filled into another).
std::string OutsideBrackets(const std::string& text) {
    const std::string open = kPseudoOpen;
    const std::string close = kPseudoClose;
    std::string outside;
    int depth = 0;
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, open.size(), open) == 0) {
            ++depth;
            at += open.size();
        } else if (text.compare(at, close.size(), close) == 0) {
            --depth;
            at += close.size();
        } else {
            if (depth == 0) outside += text[at];
            ++at;
        }
    }
    return outside;
}

// The words outside the brackets that are neither syntax, nor placeholders in capitals, nor option
// names, nor among `data` (the command's own arguments and what the test stored).
std::vector<std::string> StrayWords(const std::string& output, const std::set<std::string>& data) {
    std::vector<std::string> stray;
    std::istringstream words(OutsideBrackets(output));
    std::string chunk;
    while (words >> chunk) {
        const size_t start = chunk.find_first_not_of("[(|\"'");
        if (start == std::string::npos || chunk.compare(start, 2, "--") == 0) continue;  // option names
        if (chunk.find('/') != std::string::npos) continue;                              // paths
        std::string word;
        for (size_t i = 0; i <= chunk.size(); ++i) {
            const char c = i < chunk.size() ? chunk[i] : ' ';
            if (std::isalpha(static_cast<unsigned char>(c)) || ((c == '-' || c == '\'') && !word.empty())) {
                word += c;
                continue;
            }
            while (!word.empty() && (word.back() == '-' || word.back() == '\'')) word.pop_back();
            const bool placeholder = word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
            if (!word.empty() && !placeholder && !kSyntaxWords.count(word) && !data.count(word)) stray.push_back(word);
            word.clear();
        }
    }
    return stray;
}

class CliPseudoLanguageTest : public CliHomeTest {
protected:
    void SetUp() override {
        // Seeds the home folder (Odrik.ini first), then chooses the pseudo-language in it.
        ASSERT_EQ(Run("paths").status, 0);
        ASSERT_TRUE(WritePseudoCatalogue(home.File("Language/Pseudo.lng")));
        IniFile ini(home.File("Odrik.ini"));
        ASSERT_TRUE(ini.WriteText("Dll", std::to_string(kPseudoLanguageId), "Pseudo.lng"));
        ASSERT_TRUE(ini.WriteText("Language", "default", std::to_string(kPseudoLanguageId)));
        ASSERT_NE(Run("help").out.find(kPseudoOpen), std::string::npos) << "the pseudo-language was not chosen";
    }

    // Runs each command with both output streams and names every stray word.
    void ExpectNoStrayWords(const std::vector<std::string>& commands, const std::set<std::string>& data) {
        for (const std::string& command : commands) {
            std::set<std::string> allowed = data;
            std::istringstream arguments(command);
            for (std::string word; arguments >> word;) allowed.insert(word);
            const std::string output = Run(command + " 2>&1").out;
            for (const std::string& word : StrayWords(output, allowed)) {
                ADD_FAILURE() << "odrik-cli " << command << ": \"" << word << "\" is not from the message table:\n"
                              << output;
            }
        }
    }

    // `data` and the words with which the database engine names itself and its version, which are
    // the engine's, not the program's (a server says what it was compiled by).
    std::set<std::string> EngineWords(std::set<std::string> data) {
        std::istringstream info(Run("database info").out);
        for (std::string line; std::getline(info, line);) {
            for (const char* label : {"engine", "version"}) {
                if (line.rfind(kPseudoOpen + std::string(label) + kPseudoClose, 0) != 0) continue;
                for (const std::string& word : StrayWords(line, {})) data.insert(word);
            }
        }
        return data;
    }
};

TEST(CliStrayWords, AreTheWordsOutsideTheBracketsThatAreNoData) {
    const std::string open = kPseudoOpen;
    const std::string close = kPseudoClose;
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {open + "Saved 3 new trips" + close, {}},
        {open + open + "unknown subcommand 'x'" + close + " (see help)" + close, {}},
        {"odrik-cli device: " + open + "no logger" + close + " on /dev/ttyACM0 --port", {}},
        {"usage: odrik-cli trips [FILTERS] NAME", {"usage"}},
        {open + "Vehicle" + close + "\tShop's van\t" + open + "ID" + close, {"Shop's"}},
        {"Dry run: nothing stored.", {"Dry", "run", "nothing", "stored"}},
    };
    for (const auto& [output, stray] : cases) EXPECT_EQ(StrayWords(output, {"van"}), stray) << output;
}

TEST_F(CliPseudoLanguageTest, EveryTextOfTheRecordAndReportCommandsIsFromTheMessageTable) {
    // One PID logged, so that the samples' one heading is the catalogue's "0C Engine speed (rpm)".
    TripRecord trip = SampleTrip(20240501, 36000, "Kombi", "Ada");
    trip.DataFlowList = "0C ";
    trip.samples = {{50, 0.0f, "1A F8 "}, {51, 0.0f, "1B F8 "}};
    ASSERT_EQ(Store(trip), 1);
    ExpectNoStrayWords(
        {
            "",  // the usage, on standard error
            "help",
            "nonsense",
            "paths",
            "trips",
            "trips --csv --from 2024-13-01",
            "trips --from 2025-01-01 --to 2024-01-01",
            "summary extra",
            "trip show 1",
            "trip show 99",
            "trip show x",
            "trip",
            "vehicles add Kombi",
            "vehicles add ''",
            "vehicles list",
            "vehicles rename x y",
            "vehicles delete 7",
            "vehicles add Bus --bustype 77",
            "drivers add D1 Ada",
            "drivers add D1 Ada",
            "drivers list",
            "drivers delete D1",
            "devices add N1 Box",
            "devices list",
            "fuel add --vehicle Kombi",
            "fuel add --vehicle Kombi --amount x --bill 1",
            "fuel add --vehicle Kombi --amount 40 --bill 60 --date 2024-04-01",
            "fuel list",
            "fuel economy",
            "fuel delete 99",
            "activities",
            "formula 1+",
            "formula A A",
            "pid FF 00",
            "pid 0C 1A",
            "dtc x 01 23",
            "report",
            "report nonsense --pdf x",
            "report home",
            "report trip 99 --csv '" + home.File("trip.csv") + "'",
            "report trip 1 --frame 99 --csv '" + home.File("trip.csv") + "'",
            "database info",
            "database copy --to '" + home.File("trip.db") + "'",
            "database copy --to '" + home.File("copy.db") + "' --from '" + home.File("none.db") + "'",
            "import '" + home.File("none.dat") + "'",
            "device frob",
            "device led maybe",
            "device pids --set 01 --all",
            "device update",
        },
        // What the test stored, the trip's PID and the bus type as the catalogue names them, the engine.
        EngineWords({"Kombi", "Ada", "Box", "Engine", "speed", "rpm", "Generic", "OBD-II"}));
}

TEST_F(CliPseudoLanguageTest, EveryTextOfTheUpkeepAndScorecardCommandsIsFromTheMessageTable) {
    // A trip that carried one trouble code, so that the history has a row and the scorecard a line.
    TripRecord trip = SampleTrip(20240501, 36000, "Kombi", "Ada");
    trip.dtcFrames = {{20240501, 36001, "01 33 ", ""}};
    ASSERT_EQ(Store(trip), 1);
    ASSERT_EQ(Run("vehicles add Kombi").status, 0);
    const std::string report = " --csv '" + home.File("report.csv") + "'";
    ExpectNoStrayWords(
        {
            "vehicles odometer Kombi 1000 --date 2024-04-01",
            "vehicles odometer Kombi 1000",
            "vehicles odometer Nobody 1000 --date 2024-04-01",
            "vehicles list",
            "maintenance add Kombi Oil --every-km 15000",
            "maintenance add Kombi Wash",
            "maintenance add Kombi Oil --every-km -5",
            "maintenance list",
            "maintenance list --csv --vehicle Kombi",
            "maintenance list --vehicle Nobody",
            "maintenance done 1 --date 2024-05-02",
            "maintenance done 99",
            "maintenance done x",
            "maintenance delete 99",
            "maintenance",
            "dtc history --vehicle Kombi",
            "dtc history --vehicle Kombi --csv --from 2024-13-01",
            "dtc history",
            "report dtc-history --vehicle Kombi" + report,
            "scorecard",
            "scorecard --by vehicle --csv",
            "scorecard --by nobody",
            "report scorecard" + report,
        },
        // What the test stored, and the code's text and the bus type's name as the catalogue has them.
        {"Kombi", "Ada", "Oil", "Wash", "Nobody", "nobody", "Generic", "Sensor", "Circuit", "Slow", "OBDResponse"});
}

TEST_F(CliPseudoLanguageTest, EveryTextOfTheDeviceCommandsIsFromTheMessageTable) {
    TempDir folder;
    LoggerSimProcess logger(folder.path(), {"--trips", "1"});
    ASSERT_TRUE(logger.Ready());
    const std::string port = " --port '" + logger.Link() + "'";
    ExpectNoStrayWords(
        {
            "device find" + port,
            "device info" + port,
            "device led on" + port,
            "device clear" + port,
            "device pids --set zz" + port,
            "download --vehicle Kombi --driver Ada --dry-run" + port,
            "device find --port '" + folder.File("none") + "'",
        },
        {"Kombi", "Ada"});
}

}  // namespace
}  // namespace odrik::test
