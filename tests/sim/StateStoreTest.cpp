/*
 * Checks that StateStore writes a logger's settings, flash sectors and firmware into a folder and
 * reads them back unchanged, and that settings and firmware can be saved on their own. It also
 * checks that Load refuses a logger.ini holding a bad or inconsistent line. SampleState supplies
 * the common state, and ReplaceLine edits one key of the saved ini between save and load.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "SimTestSupport.h"
#include "StateStore.h"
#include "TripFileWriter.h"

namespace odrik::sim {
namespace {

LoggerState SampleState() {
    LoggerState state;
    state.settings = FactorySettings();
    state.settings.serialNumber = "AB-0000042";
    state.settings.hardware = {3, 14};
    state.settings.clockOffsetSeconds = -7200;
    state.settings.loggedPids = {0x01, 0x0D, 0xA6};
    state.settings.alarm = true;
    state.settings.capacitySectors = 9;
    FlashImage flash(2);
    flash.AddTrip(TripBuilder().Speeds(std::vector<int>(40, 50)).End());  // 2 + 1 pages
    flash.AddTrip(TripBuilder().Speeds({5}).End());
    state.sectors = flash.Sectors();
    state.firmware = {0xDE, 0xAD, 0xBE, 0xEF};
    return state;
}

void ReplaceLine(const std::string& path, const std::string& key, const std::string& line) {
    std::ifstream in(path);
    std::string text;
    std::string current;
    while (std::getline(in, current)) {
        // rfind(..., 0) == 0 is a prefix test, so only lines starting with "key=" are swapped for
        // `line`. Every other line is kept as it was.
        text += (current.rfind(key + "=", 0) == 0 ? line : current) + "\n";
    }
    in.close();
    // The input is closed before the same file is truncated and rewritten.
    std::ofstream(path, std::ios::trunc) << text;
}

TEST(StateStore, SavesAndLoadsEverything) {
    test::TempFolder folder;
    // The folder "new/state" does not exist yet, so Exists() starts false and SaveAll has to
    // create it.
    StateStore store(folder.File("new/state"));
    EXPECT_FALSE(store.Exists());
    const LoggerState state = SampleState();
    std::string error;
    ASSERT_TRUE(store.SaveAll(state, error)) << error;
    EXPECT_TRUE(store.Exists());

    LoggerState loaded;
    ASSERT_TRUE(store.Load(loaded, error)) << error;
    EXPECT_EQ(loaded, state);
    // The expected counts follow from the two trips: three sectors, the first 512 bytes long, and
    // four 256-byte pages in flash.dat (the first trip's 2 + 1 and the second trip's 1).
    ASSERT_EQ(loaded.sectors.size(), 3u);
    EXPECT_EQ(loaded.sectors[0].size(), 512u);
    // flash.dat is a trip file of the sectors.
    EXPECT_EQ(test::ReadBytes(folder.File("new/state/flash.dat")).size(), (2u + 1u + 1u) * 256u);

    LoggerState changed = state;
    changed.settings.logsAllPids = true;
    changed.firmware.clear();
    // Because of &&, SaveFirmware runs only when SaveSettings succeeded.
    ASSERT_TRUE(store.SaveSettings(changed, error) && store.SaveFirmware(changed, error)) << error;
    ASSERT_TRUE(store.Load(loaded, error)) << error;
    EXPECT_TRUE(loaded.settings.logsAllPids);
    EXPECT_TRUE(loaded.firmware.empty());
}

TEST(StateStore, RefusesStateItCannotTrust) {
    // Each case swaps one line of logger.ini, and `complaint` only needs to appear somewhere in
    // the error. The first case also pins the file name and line number. capacitySectors=2 is
    // below the three sectors in use, sectorPages lists one entry too few or too many, and the
    // "alarm" case puts an unknown key in place of the alarm line.
    const struct {
        const char* key;
        const char* line;
        const char* complaint;
    } cases[] = {
        {"serialNumber", "serialNumber=SHORT", "logger.ini:2: bad setting"},
        {"loggedPids", "loggedPids=01 XY", "bad setting"},
        {"led", "led=yes", "bad setting"},
        {"speedValue", "speedValue=256", "bad setting"},
        {"capacitySectors", "capacitySectors=2", "more sectors in use"},
        {"sectorPages", "sectorPages=2 1", "does not hold the sectors"},
        {"sectorPages", "sectorPages=2 1 1 1", "does not hold the sectors"},
        {"alarm", "colour=blue", "bad setting \"colour=blue\""},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case keeps one case's edit out of the next.
        test::TempFolder folder;
        StateStore store(folder.path());
        std::string error;
        ASSERT_TRUE(store.SaveAll(SampleState(), error));
        ReplaceLine(folder.File("logger.ini"), c.key, c.line);
        LoggerState loaded;
        EXPECT_FALSE(store.Load(loaded, error)) << c.line;
        EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    }
    // A folder without logger.ini must fail with an error that names that file.
    test::TempFolder empty;
    LoggerState loaded;
    std::string error;
    EXPECT_FALSE(StateStore(empty.path()).Load(loaded, error));
    EXPECT_NE(error.find("logger.ini"), std::string::npos);
}

}  // namespace
}  // namespace odrik::sim
