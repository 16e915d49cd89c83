/*
 * Drives a LoggerEngine directly, without a port, by feeding request bytes at chosen millisecond
 * times and comparing what falls due with frames built here. The fixture loads two trips into
 * flash. Engine rebuilds the engine with hooks that record state changes and supply a settable UTC
 * clock. Exchange advances a simulated clock, calls Receive, then collects TakeDueOutput at that
 * time. The cases cover application queries, sector streaming and its faults, refusals, a delayed
 * erase, output cut-offs, the clock, settings, boot loader mode, firmware blocks and frame
 * parsing.
 */
#include <gtest/gtest.h>

#include "LoggerEngine.h"
#include "TripFileWriter.h"

namespace odrik::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Adds in an unsigned and keeps the low byte, so the sum wraps at 256: 0xA5+0x03+0x7F+0x00 = 0x127
// gives 0x27, the refusal sum in RefusesOnRequest.
uint8_t Sum(const Bytes& bytes) {
    unsigned sum = 0;
    for (const uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<uint8_t>(sum);
}

// Frames built here from the layout (start, LEN, code, data, sum), independently of the simulator.
Bytes Framed(uint8_t start, uint8_t code, const Bytes& data) {
    // LEN counts the code and the sum along with the data, hence the size plus 2; Command(0x0C)
    // becomes {0x5A, 0x02, 0x0C, 0x68}.
    Bytes frame = {start, static_cast<uint8_t>(data.size() + 2), code};
    frame.insert(frame.end(), data.begin(), data.end());
    // The sum covers the start byte, LEN, the code and the data.
    frame.push_back(Sum(frame));
    return frame;
}

Bytes Command(uint8_t command, const Bytes& parameters = {}) { return Framed(0x5A, command, parameters); }

Bytes Reply(uint8_t code, const Bytes& data = {}) { return Framed(0xA5, code, data); }

// Boot frames have a fixed shape: 0x55 0xAA, the command, a big-endian 16-bit parameter, the XOR
// of those five bytes, then 0x03. For Boot(0x82) the XOR is 0xFF ^ 0x82 = 0x7D, which matches the
// literal frames used below.
Bytes Boot(uint8_t command, uint16_t parameter = 0) {
    Bytes frame = {0x55, 0xAA, command, static_cast<uint8_t>(parameter >> 8), static_cast<uint8_t>(parameter & 0xFF)};
    frame.push_back(frame[0] ^ frame[1] ^ frame[2] ^ frame[3] ^ frame[4]);
    frame.push_back(0x03);
    return frame;
}

const Bytes kStatusComplete = {0xA5, 0x03, 0x41, 0x01, 0xEA};
const Bytes kStatusNoMore = {0xA5, 0x03, 0x41, 0x00, 0xE9};

class LoggerEngineTest : public ::testing::Test {
protected:
    LoggerEngineTest() {
        state.settings = FactorySettings();
        FlashImage flash(3);
        TripBuilder trip;
        trip.Speeds(std::vector<int>(34, 30)).End();  // 616 bytes: 3 pages
        flash.AddTrip(trip);
        flash.AddTrip(TripBuilder().Speeds({10}).End());  // 1 page
        // With these two trips the logger reports two sectors, as the flash-count cases expect.
        state.sectors = flash.Sectors();
    }

    LoggerEngine& Engine(LoggerEngine::Mode mode = LoggerEngine::Mode::Application) {
        LoggerEngine::Hooks hooks;
        // Capturing this lets a test change utcSeconds after the engine exists, and the engine
        // then reads the new value.
        hooks.stateChanged = [this](StateChange change) { changes.push_back(change); };
        hooks.utcSeconds = [this] { return utcSeconds; };
        // Emplacing again destroys the earlier engine, so a test can start over in another mode or
        // with other faults.
        engine.emplace(state, faults, mode, hooks);
        return *engine;
    }

    // Sends the request at `nowMs` and gives what the logger answers at that moment.
    Bytes Exchange(const Bytes& request, int64_t atMs = -1) {
        // An explicit time sets the clock outright; later calls without one go on 10 ms after it.
        nowMs = atMs >= 0 ? atMs : nowMs + 10;
        engine->Receive(request.data(), request.size(), nowMs);
        return Output(nowMs);
    }

    Bytes Output(int64_t atMs) {
        Bytes bytes;
        for (const Frame& frame : engine->TakeDueOutput(atMs)) {
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        return bytes;
    }

    // The page frames and status reply a sector transfer should carry.
    Bytes SectorTransfer(size_t sector, uint8_t status = 1) {
        Bytes bytes;
        // Integer division drops any tail shorter than a page. Each frame is 0xA5, the page index,
        // 256 data bytes and a sum, 259 bytes in all.
        for (size_t page = 0; page < state.sectors[sector].size() / 256; ++page) {
            Bytes frame = {0xA5, static_cast<uint8_t>(page)};
            frame.insert(frame.end(), state.sectors[sector].begin() + static_cast<ptrdiff_t>(page * 256),
                         state.sectors[sector].begin() + static_cast<ptrdiff_t>(page * 256 + 256));
            frame.push_back(Sum(frame));
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        // The transfer ends with a status reply, which is 1 when the sector is complete.
        const Bytes statusReply = Reply(0x41, {status});
        bytes.insert(bytes.end(), statusReply.begin(), statusReply.end());
        return bytes;
    }

    LoggerState state;
    FaultPlan faults;
    std::optional<LoggerEngine> engine;
    std::vector<StateChange> changes;
    int64_t utcSeconds = 1700000000;
    int64_t nowMs = 1000;
};

TEST_F(LoggerEngineTest, AnswersEveryQuery) {
    state.settings.serialNumber = "SN12345678";
    // With 2 sectors in use, the GetMemoryInfo case below expects 12 - 2 = 10 free.
    state.settings.capacitySectors = 12;
    Engine();
    const struct {
        Bytes request;
        Bytes reply;
    } cases[] = {
        {{0x5A, 0x02, 0x00, 0x5C}, {0xA5, 0x03, 0x40, 0x02, 0xEA}},  // GetFlashNum: 2 sectors
        {Command(0x03), Reply(0x43, {2, 10})},                       // GetMemoryInfo: used, free
        {Command(0x0C), Reply(0x4C, {1, 2})},
        {Command(0x0D), Reply(0x4D, {2, 5})},
        {Command(0x0E), Reply(0x4E, {'S', 'N', '1', '2', '3', '4', '5', '6', '7', '8'})},
        {Command(0x0F), Reply(0x4F, {9, 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x2F})},
        {{0x5A, 0x02, 0x16, 0x72}, Reply(0x56, {0, 1, 0, 0, 0, 0, 120})},  // LED on, speed value 120
        {Command(0x09), {0xA5, 0x03, 0x7F, 0x09, 0x30}},                   // unknown: refused
        {Command(0x1D, Bytes(34, 0)), Reply(0x7F, {0x1D})},                // firmware blocks go over HID
        {Command(0x01), Reply(0x7F, {0x01})},                              // ReadSector without its byte
    };
    // The requests run one after another on a single engine, and the streamed message shows the
    // command byte of a failing case.
    for (const auto& c : cases) {
        EXPECT_EQ(Exchange(c.request), c.reply) << int(c.request[2]);
    }
    // None of these requests changes state, so no hook call is recorded.
    EXPECT_TRUE(changes.empty());
}

TEST_F(LoggerEngineTest, StreamsSectorsUntilNoneIsLeft) {
    Engine();
    EXPECT_EQ(Exchange({0x5A, 0x03, 0x01, 0x00, 0x5E}), SectorTransfer(0));
    // The first trip fills three pages, so the transfer is three frames of 259 bytes plus the
    // five-byte status.
    EXPECT_EQ(SectorTransfer(0).size(), 3u * 259u + 5u);
    // After a bad page the program asks with 7F; the logger goes on with the next sector.
    EXPECT_EQ(Exchange({0x5A, 0x03, 0x01, 0x7F, 0xDD}), SectorTransfer(1));
    // Past the last sector the reply is status 0 alone, with no page frames.
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), kStatusNoMore);
    // The next download starts again from the first sector, as does one after any other request.
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), SectorTransfer(0));
    // Any other request in between also sends the next download back to sector 0.
    Exchange(Command(0x00));
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), SectorTransfer(0));
}

TEST_F(LoggerEngineTest, SectorFaults) {
    // Page 1 of sector 0 is corrupted once, and status 2 is sent once in place of 1.
    faults.badPages = {{0, 1, 1}};
    faults.statusValue = 2;
    faults.statusTimes = 1;
    Engine();
    Bytes first = SectorTransfer(0, 2);
    // Page 1's frame starts at offset 259 and its sum is its last byte, 258 further on; the bad
    // page arrives with that sum off by one.
    first[259 + 258] += 1;  // page 1's checksum
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), first);
    // Status 2 did not complete the sector: it comes again, now intact.
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), SectorTransfer(0));
    // The next request moves on to sector 1 only after sector 0 has been completed.
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), SectorTransfer(1));
}

TEST_F(LoggerEngineTest, RefusesOnRequest) {
    // Command 0x00 is refused twice and then answered; command 0x0C, set to kAlways, is refused
    // every time.
    faults.refusals = {{0x00, 2}, {0x0C, kAlways}};
    Engine();
    EXPECT_EQ(Exchange(Command(0x00)), (Bytes{0xA5, 0x03, 0x7F, 0x00, 0x27}));
    EXPECT_EQ(Exchange(Command(0x00)), (Bytes{0xA5, 0x03, 0x7F, 0x00, 0x27}));
    EXPECT_EQ(Exchange(Command(0x00)), (Bytes{0xA5, 0x03, 0x40, 0x02, 0xEA}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Exchange(Command(0x0C)), Reply(0x7F, {0x0C}));
    }
}

TEST_F(LoggerEngineTest, ClearMemoryAnswersWhenErased) {
    faults.clearDelayMs = 45000;
    Engine();
    EXPECT_EQ(Exchange({0x5A, 0x02, 0x02, 0x5E}, 1000), Bytes{});
    // The reply is scheduled clearDelayMs after the request: 1000 + 45000 = 46000.
    EXPECT_EQ(engine->NextDueMs(), 46000);
    EXPECT_EQ(Output(45999), Bytes{});
    // The erase takes effect at the due time, together with the 0x42 reply.
    EXPECT_EQ(Output(46000), Reply(0x42));
    EXPECT_TRUE(state.sectors.empty());
    EXPECT_EQ(changes, std::vector<StateChange>{StateChange::Flash});
    EXPECT_EQ(Exchange(Command(0x00)), Reply(0x40, {0}));
    // With no sectors left, the free count equals the factory capacity, 128 here.
    EXPECT_EQ(Exchange(Command(0x03)), Reply(0x43, {0, 128}));
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), kStatusNoMore);
}

TEST_F(LoggerEngineTest, ClearMemoryThatNeverAnswersErasesNothing) {
    faults.clearNever = true;
    Engine();
    EXPECT_EQ(Exchange(Command(0x02)), Bytes{});
    // With nothing scheduled, NextDueMs gives -1, and the flash keeps both sectors.
    EXPECT_EQ(engine->NextDueMs(), -1);
    EXPECT_EQ(state.sectors.size(), 2u);
}

TEST_F(LoggerEngineTest, SilenceAndDisconnectCutTheOutput) {
    faults.silenceAfterBytes = 8;
    Engine();
    EXPECT_EQ(Exchange(Command(0x0C)), Reply(0x4C, {1, 2}));  // 6 bytes
    // The first reply used 6 of the 8 bytes, so only 2 bytes of the next frame go out.
    EXPECT_EQ(Exchange(Command(0x0C)), (Bytes{0xA5, 0x04}));
    EXPECT_EQ(Exchange(Command(0x0C)), Bytes{});
    // Silence only stops the output; it does not ask for a disconnect.
    EXPECT_FALSE(engine->DisconnectDue());

    // The plan is reset and the engine rebuilt, so the silence limit no longer applies.
    faults = {};
    faults.disconnectAfterBytes = 300;
    Engine();
    const Bytes whole = SectorTransfer(0);
    EXPECT_EQ(Exchange(Command(0x01, {0x00})), Bytes(whole.begin(), whole.begin() + 300));
    // Reaching the byte limit marks a disconnect as due, and the output stays cut until Replug.
    EXPECT_TRUE(engine->DisconnectDue());
    EXPECT_EQ(Exchange(Command(0x0C)), Bytes{});
    engine->Replug();
    EXPECT_FALSE(engine->DisconnectDue());
    // After Replug the engine answers in boot loader mode.
    EXPECT_EQ(engine->CurrentMode(), LoggerEngine::Mode::BootLoader);
}

TEST_F(LoggerEngineTest, ClockKeepsItsOffset) {
    Engine();
    // 2009-03-07 14:05:09, a Saturday
    EXPECT_EQ(Exchange({0x5A, 0x09, 0x04, 0x09, 0x05, 0x14, 0x07, 0x07, 0x03, 0x09, 0xA3}), Reply(0x44));
    EXPECT_EQ(Exchange(Command(0x05)), (Bytes{0xA5, 0x09, 0x45, 0x09, 0x05, 0x14, 0x07, 0x07, 0x03, 0x09, 0x2F}));
    utcSeconds += 86400 + 3600;
    EXPECT_EQ(Exchange(Command(0x05)), Reply(0x45, {0x09, 0x05, 0x15, 0x01, 0x08, 0x03, 0x09}));
    EXPECT_EQ(changes, std::vector<StateChange>{StateChange::Settings});
    // An impossible date is refused and changes nothing.
    EXPECT_EQ(Exchange(Command(0x04, {0x00, 0x00, 0x00, 0x01, 0x30, 0x02, 0x12})), Reply(0x7F, {0x04}));
    EXPECT_EQ(Exchange(Command(0x04, {0x00})), Reply(0x7F, {0x04}));
    EXPECT_EQ(changes.size(), 1u);
}

TEST_F(LoggerEngineTest, LoggedPidsFlagsAndFactoryReset) {
    Engine();
    EXPECT_EQ(Exchange({0x5A, 0x05, 0x10, 0x02, 0x01, 0x0D, 0x7F}), Reply(0x50));
    EXPECT_EQ(Exchange(Command(0x0F)), (Bytes{0xA5, 0x05, 0x4F, 0x02, 0x01, 0x0D, 0x09}));
    EXPECT_EQ(Exchange({0x5A, 0x03, 0x10, 0xFF, 0x6C}), Reply(0x50));
    EXPECT_EQ(Exchange(Command(0x0F)), (Bytes{0xA5, 0x03, 0x4F, 0xFF, 0xF6}));
    EXPECT_EQ(Exchange(Command(0x10, {0x03, 0x01})), Reply(0x7F, {0x10}));  // count and list disagree

    EXPECT_EQ(Exchange(Command(0x12, {0x00})), Reply(0x52));
    EXPECT_EQ(Exchange(Command(0x11, {0x05})), Reply(0x51));
    EXPECT_EQ(Exchange(Command(0x14, {0x01})), Reply(0x54));
    EXPECT_EQ(Exchange(Command(0x16)), Reply(0x56, {0, 0, 1, 1, 0, 0, 120}));
    EXPECT_EQ(changes.size(), 5u);

    state.settings.serialNumber = "KEEPSERIAL";
    EXPECT_EQ(Exchange(Command(0x17)), Reply(0x57));
    EXPECT_EQ(Exchange(Command(0x16)), Reply(0x56, {0, 1, 0, 0, 0, 0, 120}));
    EXPECT_EQ(Exchange(Command(0x0F)), Reply(0x4F, {9, 0x01, 0x04, 0x05, 0x0C, 0x0D, 0x0F, 0x10, 0x11, 0x2F}));
    EXPECT_EQ(state.settings.serialNumber, "KEEPSERIAL");
    EXPECT_EQ(state.sectors.size(), 2u);
}

TEST_F(LoggerEngineTest, BootLoaderAndApplicationAnswerOnlyTheirOwnFrames) {
    // The boot loader version from the settings comes back as the first two data bytes of the 0x82
    // reply, 1 and 7.
    state.settings.bootLoader = {1, 7};
    Engine(LoggerEngine::Mode::BootLoader);
    EXPECT_EQ(Exchange({0x5A, 0x02, 0x0C, 0x68}), Bytes{});  // the application probe
    EXPECT_EQ(Exchange({0x55, 0xAA, 0x82, 0x00, 0x00, 0x7D, 0x03}), (Bytes{0xAA, 0x55, 0x82, 1, 7, 1, 2}));
    // Boot command 0x80 switches to the application, which then ignores boot frames.
    EXPECT_EQ(Exchange({0x55, 0xAA, 0x80, 0x00, 0x00, 0x7F, 0x03}), (Bytes{0xAA, 0x55, 0x80}));
    EXPECT_EQ(engine->CurrentMode(), LoggerEngine::Mode::Application);
    EXPECT_EQ(Exchange(Boot(0x82)), Bytes{});
    EXPECT_EQ(Exchange({0x5A, 0x02, 0x0C, 0x68}), Reply(0x4C, {1, 2}));
    // Replug brings the boot loader back even though the application was running.
    engine->Replug();
    EXPECT_EQ(Exchange({0x5A, 0x02, 0x0C, 0x68}), Bytes{});
    EXPECT_EQ(Exchange(Boot(0x82)).size(), 7u);
}

TEST_F(LoggerEngineTest, RefusedBootCommandGoesUnanswered) {
    faults.refusals = {{0x80, 1}};
    Engine(LoggerEngine::Mode::BootLoader);
    // A refused boot command gets no reply at all, unlike the application, which sends a 0x7F
    // frame.
    EXPECT_EQ(Exchange(Boot(0x80)), Bytes{});
    EXPECT_EQ(Exchange(Boot(0x80)), (Bytes{0xAA, 0x55, 0x80}));
}

TEST_F(LoggerEngineTest, ReceivesAFirmwareImageBlockByBlock) {
    using Fault = FaultPlan::FirmwareBlockFault;
    // Block 2 is refused once, block 3 goes unanswered once, and block 4 gets the answer 0x55
    // once.
    faults.firmwareFaults = {{Fault::Kind::Nak, 2, 1}, {Fault::Kind::Silent, 3, 1}, {Fault::Kind::Answer, 4, 1, 0x55}};
    state.firmware = {1, 2, 3};
    Engine(LoggerEngine::Mode::BootLoader);
    Bytes image(1000);
    for (size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Blocks count from 1 and hold 256 image bytes each, the last one shorter, followed by a
    // one-byte sum; checksumError shifts that sum to make it wrong.
    auto block = [&](size_t number, int checksumError = 0) {
        const size_t from = (number - 1) * 256;
        Bytes bytes(image.begin() + static_cast<ptrdiff_t>(from),
                    image.begin() + static_cast<ptrdiff_t>(std::min(image.size(), from + 256)));
        bytes.push_back(static_cast<uint8_t>(Sum(bytes) + checksumError));
        return bytes;
    };
    // Boot command 0x83 leaves the firmware empty.
    EXPECT_EQ(Exchange({0x55, 0xAA, 0x83, 0x00, 0x00, 0x7C, 0x03}), (Bytes{0xAA, 0x55, 0x83}));
    EXPECT_TRUE(state.firmware.empty());
    // The parameter 1000 gives the image size, so four blocks follow: three of 256 bytes and one
    // of 232.
    EXPECT_EQ(Exchange(Boot(0x84, 1000)), (Bytes{0xAA, 0x55, 0x84}));
    // Each block that is taken is acknowledged with 0x01, and each rejected one with 0x00.
    EXPECT_EQ(Exchange(block(1)), Bytes{0x01});
    EXPECT_EQ(Exchange(block(2)), Bytes{0x00});     // the injected refusal
    EXPECT_EQ(Exchange(block(2, 1)), Bytes{0x00});  // a wrong checksum
    EXPECT_EQ(Exchange(block(2)), Bytes{0x01});
    // A block cut short and not completed within a second is given up.
    const Bytes third = block(3);
    // Only 100 bytes of block 3 arrive at 5000 ms, so there is no answer yet.
    EXPECT_EQ(Exchange(Bytes(third.begin(), third.begin() + 100), 5000), Bytes{});
    // Arriving 1.5 s later, the partial block has been dropped, so the whole block is read fresh
    // and meets the silent fault.
    EXPECT_EQ(Exchange(third, 6500), Bytes{});  // lost once
    EXPECT_EQ(Exchange(third), Bytes{0x01});
    // The last block is 232 data bytes plus the sum byte.
    EXPECT_EQ(block(4).size(), 233u);
    EXPECT_EQ(Exchange(block(4)), Bytes{0x55});  // an abnormal answer; the block is not taken
    // Taking the last block ends the transfer: the reply is the 0x84 header instead of 0x01, and
    // the image is complete.
    EXPECT_EQ(Exchange(block(4)), (Bytes{0xAA, 0x55, 0x84}));
    EXPECT_EQ(state.firmware, image);
    EXPECT_EQ(changes, (std::vector<StateChange>{StateChange::Firmware, StateChange::Firmware}));
    // Afterwards the boot loader takes boot frames again.
    EXPECT_EQ(Exchange(Boot(0x80)), (Bytes{0xAA, 0x55, 0x80}));
}

TEST_F(LoggerEngineTest, StartFlashCarriesTheImageSize) {
    Engine(LoggerEngine::Mode::BootLoader);
    // 0x9C40 is 40000, and the XOR byte is 0xFF ^ 0x84 ^ 0x9C ^ 0x40 = 0xA7.
    EXPECT_EQ(Exchange({0x55, 0xAA, 0x84, 0x9C, 0x40, 0xA7, 0x03}), (Bytes{0xAA, 0x55, 0x84}));
    // 40,000 bytes make 157 blocks; the boot loader now takes every byte as image data.
    EXPECT_EQ(Exchange(Boot(0x80)), Bytes{});
}

TEST_F(LoggerEngineTest, FramingSurvivesNoiseSplitsAndBackToBackRequests) {
    Engine();
    const Bytes version = Reply(0x4C, {1, 2});
    // Two requests in one read produce two replies in a row.
    Bytes both = version;
    both.insert(both.end(), version.begin(), version.end());
    const Bytes request = Command(0x0C);
    const struct {
        const char* name;
        Bytes input;
        Bytes output;
    } cases[] = {
        {"leading noise", {0x00, 0x13, 0xA5, 0x5A, 0x02, 0x0C, 0x68}, version},
        {"bad checksum, then a good frame", {0x5A, 0x02, 0x0C, 0x69, 0x5A, 0x02, 0x0C, 0x68}, version},
        {"back to back", {0x5A, 0x02, 0x0C, 0x68, 0x5A, 0x02, 0x0C, 0x68}, both},
        {"a length below 2", {0x5A, 0x01, 0x5A, 0x02, 0x0C, 0x68}, version},
        {"a boot frame", {0x55, 0xAA, 0x82, 0x00, 0x00, 0x7D, 0x03}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Exchange(c.input), c.output) << c.name;
    }
    // Split across two reads.
    EXPECT_EQ(Exchange({0x5A, 0x02}), Bytes{});
    EXPECT_EQ(Exchange({0x0C, 0x68}), version);
    // A partial frame left for over a second is dropped before the next bytes.
    EXPECT_EQ(Exchange({0x5A, 0x05, 0x0C}, 10000), Bytes{});
    // This arrives 1.5 s after the partial frame, so that frame is dropped and the fresh request
    // is not read as its missing bytes.
    EXPECT_EQ(Exchange(request, 11500), version);
}

}  // namespace
}  // namespace odrik::sim
