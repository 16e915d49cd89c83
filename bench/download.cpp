// Downloading over the simulator's link: a flash image of 4 MB read by the download's reader beside
// copying the same bytes raw through a pseudo-terminal set up the way the simulator sets up its own
// (the least work the transfer needs), in turn; the whole download with its decoding; and with the
// simulator paced at the line rate, the whole 4 MB against the time the line itself needs for every
// byte that crosses it, requests and frames included (115200 baud, 11,520 bytes a second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "BenchFolder.h"
#include "PairedRuns.h"
#include "TripFileWriter.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/device/CSerialPort.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceLink.h"
#include "core/device/SectorReader.h"
#include "core/session/DownloadSession.h"
#include "core/session/ProgramContext.h"

extern char** environ;

namespace odrik {
namespace {

using bench::BenchFolder;

constexpr size_t kFlashBytes = 4u << 20;
constexpr double kLineBytesPerSecond = 11520.0;
constexpr uint64_t kSeed = 2024;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_download: %s\n", what.c_str());
    std::abort();
}

size_t FlashBytes(const sim::FlashImage& flash) {
    size_t bytes = 0;
    for (const sim::Sector& sector : flash.Sectors()) bytes += sector.size();
    return bytes;
}

// Realistic trips until the flash holds `bytes`.
sim::FlashImage FlashOf(size_t bytes) {
    sim::FlashImage flash;
    for (const sim::TripBuilder& trip : sim::GenerateTrips(400, kSeed)) {
        if (FlashBytes(flash) >= bytes) break;
        flash.AddTrip(trip);
    }
    return flash;
}

// odrik-logger-sim (beside this program) serving `flash` on a link, stopped at the end.
class Simulator {
public:
    Simulator(const sim::FlashImage& flash, bool pace) {
        std::string error;
        if (!flash.WriteTripFile(folder_.File("flash.dat"), error)) Fail(error);
        bytes_ = FlashBytes(flash);
        std::vector<std::string> arguments = {ExecutableDirectory() + "/odrik-logger-sim",
                                              "--link",
                                              Link(),
                                              "--state",
                                              folder_.File("state"),
                                              "--flash-image",
                                              folder_.File("flash.dat"),
                                              "--capacity",
                                              "255"};
        if (pace) arguments.push_back("--pace");
        std::vector<char*> argv;
        argv.reserve(arguments.size() + 1);
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) Fail("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            Fail("cannot start " + arguments[0]);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        FILE* output = ::fdopen(ends[0], "r");
        char line[512] = {};
        if (!output || !std::fgets(line, sizeof line, output)) Fail("the simulator did not start");
        std::fclose(output);
    }
    ~Simulator() {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    std::string Link() const { return folder_.File("port"); }
    size_t Bytes() const { return bytes_; }

private:
    BenchFolder folder_;
    pid_t pid_ = -1;
    size_t bytes_ = 0;
};

// The program's link, connected to the simulator.
class Connection {
public:
    explicit Connection(const std::string& linkPath) : link_(port_, [linkPath] { return std::vector{linkPath}; }) {
        auto lock = link_.LockPort();
        if (!link_.ConnectTo(lock, linkPath)) Fail("the simulator did not answer");
    }
    DeviceLink& link() { return link_; }

private:
    CSerialPort port_;
    DeviceLink link_;
};

size_t ReadAllSectors(DeviceLink& link, Reporter& reporter) {
    size_t bytes = 0;
    const SectorReadResult result =
        ReadSectors(link, reporter, {}, [&bytes](const std::vector<uint8_t>& block) { bytes += block.size(); });
    if (!result.Complete()) Fail("the download was incomplete");
    return bytes;
}

// The whole download: the device summary, then reading while decoding, up to the trip list.
void BM_DownloadAndDecodeOverSimulator(benchmark::State& state) {
    const Simulator simulator(FlashOf(kFlashBytes), false);
    Connection connection(simulator.Link());
    BenchFolder home;
    std::string error;
    const std::optional<HomeFolder> resolved = ResolveHomeFolder(home.dir(), error);
    if (!resolved) Fail(error);
    StderrReporter reporter;
    ProgramContext program(*resolved, reporter);
    program.Start();
    DownloadSession session({program.database(), program.pids(), program.settings(), reporter});
    size_t trips = 0;
    for (auto _ : state) {
        if (!session.Download(connection.link())) Fail("the download did not start");
        session.WaitUntilSettled();
        if (!session.LastRead().Complete()) Fail("the download was incomplete");
        trips = session.Records().size();
        session.FinishIdentification();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * simulator.Bytes()));
    state.counters["trips"] = static_cast<double>(trips);
}
BENCHMARK(BM_DownloadAndDecodeOverSimulator)->Unit(benchmark::kMillisecond)->UseRealTime();

// A pseudo-terminal in raw mode at 115200 baud, as the simulator opens one; the program's port on
// its slave side.
class RawTerminal {
public:
    RawTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
            ::ptsname_r(master_, name, sizeof name) != 0) {
            Fail("no pseudo-terminal");
        }
        const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios settings{};
        if (slave < 0 || ::tcgetattr(slave, &settings) != 0) Fail("no terminal settings");
        ::cfmakeraw(&settings);
        ::cfsetspeed(&settings, B115200);
        if (::tcsetattr(slave, TCSANOW, &settings) != 0 || !port_.Open(name, kDeviceBaudRate).ok()) Fail("no raw port");
        ::close(slave);
    }
    ~RawTerminal() {
        port_.Close();
        ::close(master_);
    }
    int master() const { return master_; }
    SerialLink& port() { return port_; }

private:
    int master_ = -1;
    CSerialPort port_;
};

// The same bytes written into the terminal as fast as it takes them and read by the program's port.
bench::Times RawCopyTimes(RawTerminal& terminal, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> buffer(1 << 16);
    return bench::TimesOf([&] {
        std::jthread writer([&] {
            for (size_t written = 0; written < bytes.size();) {
                const ssize_t count = ::write(terminal.master(), bytes.data() + written, bytes.size() - written);
                if (count > 0) written += static_cast<size_t>(count);
            }
        });
        size_t received = 0;
        while (received < bytes.size()) {
            const size_t count = terminal.port().ReadAvailable(buffer);
            if (count > 0) {
                received += count;
            } else if (terminal.port().WaitForInput(std::chrono::seconds(5)) != LinkWait::kInput) {
                Fail("the copy stalled");
            }
        }
    });
}

// The reader downloading the 4 MB from the simulator (A), then the raw copy of the same flash
// bytes (B), in turn.
void BM_ReadSectorsBesideRawCopy(benchmark::State& state) {
    const sim::FlashImage flash = FlashOf(kFlashBytes);
    const Simulator simulator(flash, false);
    Connection connection(simulator.Link());
    StderrReporter reporter;
    const std::vector<uint8_t> bytes = flash.TripFileBytes();
    RawTerminal terminal;
    bench::RunPaired(
        state, "download", "raw_copy",
        [&] {
            size_t read = 0;
            const bench::Times times = bench::TimesOf([&] { read = ReadAllSectors(connection.link(), reporter); });
            if (read != simulator.Bytes()) Fail("bytes went missing");
            return times;
        },
        [&] { return RawCopyTimes(terminal, bytes); });
    state.counters["flash_bytes"] = static_cast<double>(simulator.Bytes());
    state.counters["sectors"] = static_cast<double>(flash.Sectors().size());
}
BENCHMARK(BM_ReadSectorsBesideRawCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

// The bytes that cross the line for a download of `flash`: per sector its request, its page frames
// and its status reply; then the last request and its "no sector left" reply.
size_t WireBytes(const sim::FlashImage& flash) {
    DeviceFrame request;
    BuildReadSector(request, kSendNextSector);
    const size_t exchange = request.Bytes().size() + kStatusReplySize;
    size_t bytes = exchange;
    for (const sim::Sector& sector : flash.Sectors())
        bytes += exchange + sector.size() / kPageDataSize * kPageFrameSize;
    return bytes;
}

// The whole 4 MB with the simulator paced at the line rate; "line_s" is the time the line needs for
// every byte that crosses it, "vs_line" the download's time against it.
void BM_ReadFlashPacedAtLineRate(benchmark::State& state) {
    const sim::FlashImage flash = FlashOf(kFlashBytes);
    const Simulator simulator(flash, true);
    Connection connection(simulator.Link());
    StderrReporter reporter;
    const double lineSeconds = static_cast<double>(WireBytes(flash)) / kLineBytesPerSecond;
    std::vector<double> ratios;
    for (auto _ : state) {
        const bench::Times times = bench::TimesOf([&] { ReadAllSectors(connection.link(), reporter); });
        state.SetIterationTime(times.wall);
        ratios.push_back(times.wall / lineSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * simulator.Bytes()));
    state.counters["line_s"] = lineSeconds;
    state.counters["vs_line"] = bench::Median(ratios);
}
BENCHMARK(BM_ReadFlashPacedAtLineRate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace odrik

BENCHMARK_MAIN();
