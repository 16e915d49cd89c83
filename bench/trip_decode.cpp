// Decoding trips: MB/s of sample bytes decoded and finished, beside the least work the output needs
// (hex-encoding the same sample bytes), and the time to import and store a 16 MB trip file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "BenchFolder.h"
#include "PairedRuns.h"
#include "SimulatorTrips.h"
#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/base/TripEncodings.h"
#include "core/session/DownloadSession.h"
#include "core/session/ProgramContext.h"
#include "core/trip/TripStreamDecoder.h"

namespace odrik {
namespace {

constexpr size_t kImportFileBytes = 16u << 20;

// A home folder of its own, seeded with the shipped catalogue, with the program's data started.
class BenchHome {
public:
    BenchHome() {
        std::string error;
        const std::optional<HomeFolder> home = ResolveHomeFolder(folder_.dir(), error);
        if (!home) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        home_ = *home;
        Restart();
    }
    ~BenchHome() { program_.reset(); }

    // The program's data anew, over an empty trip database.
    void Restart() {
        program_.reset();
        std::filesystem::remove(home_.TripDatabasePath());
        program_ = std::make_unique<ProgramContext>(home_, reporter_);
        program_->Start();
        if (program_->pids().empty()) std::abort();
    }

    ProgramContext& program() { return *program_; }
    std::string File(const std::string& name) const { return folder_.File(name); }

private:
    bench::BenchFolder folder_;
    HomeFolder home_;
    StderrReporter reporter_;
    std::unique_ptr<ProgramContext> program_;
};

BenchHome& Home() {
    static BenchHome home;
    return home;
}

const sim::FlashImage& DecodeInput() {
    static const sim::FlashImage flash = bench::TripsOf(4u << 20);
    return flash;
}

size_t BlockBytes(const sim::FlashImage& flash) {
    size_t bytes = 0;
    for (const auto& sector : flash.Sectors()) bytes += sector.size();
    return bytes;
}

std::vector<TripRecord> DecodeAll(const sim::FlashImage& flash, const TripDecoding& decoding) {
    TripStreamDecoder decoder(decoding);
    std::vector<TripRecord> trips;
    for (const auto& sector : flash.Sectors()) {
        for (DecodedTrip& decoded : decoder.FeedBlock(sector).trips) trips.push_back(std::move(decoded.trip));
    }
    return trips;
}

// The least work the decoder's output needs: every sample byte written as its three HexText
// characters from a table of its own into one buffer made before the clock starts.
class HexFloor {
public:
    HexFloor() {
        constexpr char kDigits[] = "0123456789ABCDEF";
        for (int byte = 0; byte < 256; ++byte) table_[byte] = {kDigits[byte >> 4], kDigits[byte & 15], ' '};
    }
    void Encode(const std::vector<std::vector<uint8_t>>& samples, std::string& buffer) const {
        char* out = buffer.data();
        for (const auto& bytes : samples) {
            for (const uint8_t byte : bytes) {
                std::memcpy(out, table_[byte].data(), 3);
                out += 3;
            }
        }
    }

private:
    std::array<std::array<char, 3>, 256> table_{};
};

// Decoding and finishing every trip of the blocks (A) beside the least work its output needs (B):
// HexFloor over the same sample bytes. Both sides free what they made outside their time. The air
// flow table is the program's, made once per catalogue. MB/s count the sample bytes, not the
// records' framing or the sectors' erased tails.
void BM_DecodeBesideHexFloor(benchmark::State& state) {
    ProgramContext& program = Home().program();
    const sim::FlashImage& flash = DecodeInput();
    const TripDecoding decoding{program.pids(), program.settings(), {}, MakeAirFlowTable(program.pids())};
    std::vector<std::vector<uint8_t>> samples;
    size_t sampleBytes = 0;
    size_t trips = 0;
    for (const TripRecord& trip : DecodeAll(flash, decoding)) {
        ++trips;
        for (const TripSample& sample : trip.samples) {
            samples.emplace_back();
            if (!HexTextToBytes(sample.Flow, samples.back())) std::abort();
            sampleBytes += samples.back().size();
        }
    }
    const HexFloor floor;
    bench::RunPaired(
        state, "decode", "floor",
        [&] {
            std::vector<TripRecord> decoded;
            const bench::Times times = bench::TimesOf([&] { decoded = DecodeAll(flash, decoding); });
            if (decoded.size() != trips) std::abort();
            return times;
        },
        [&] {
            std::string buffer(3 * sampleBytes, '\0');
            const bench::Times times = bench::TimesOf([&] { floor.Encode(samples, buffer); });
            benchmark::DoNotOptimize(buffer.data());
            return times;
        });
    state.counters["decode_sample_MBps"] = static_cast<double>(sampleBytes) / (state.counters["decode_ms"] * 1e3);
    state.counters["floor_sample_MBps"] = static_cast<double>(sampleBytes) / (state.counters["floor_ms"] * 1e3);
    state.counters["trips"] = static_cast<double>(trips);
    state.counters["samples"] = static_cast<double>(samples.size());
}
BENCHMARK(BM_DecodeBesideHexFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);

// A 16 MB trip file through the import: split, decoded on the session's worker, every trip stored
// (one transaction each) into an empty trip database. Wall time, as the work runs on workers.
void BM_ImportAndStore16MbTripFile(benchmark::State& state) {
    BenchHome& home = Home();
    const std::string path = home.File("bench.dat");
    const sim::FlashImage flash = bench::TripsOf(kImportFileBytes);
    std::string error;
    if (!flash.WriteTripFile(path, error)) std::abort();
    size_t trips = 0;
    for (auto _ : state) {
        state.PauseTiming();
        home.Restart();
        ProgramContext& program = home.program();
        state.ResumeTiming();
        DownloadSession session({program.database(), program.pids(), program.settings(), program.reporter()});
        if (!session.ImportFile(path)) std::abort();
        session.WaitUntilSettled();
        session.FinishIdentification();
        if (!session.Save()) std::abort();
        session.WaitUntilSettled();
        trips = session.Records().size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BlockBytes(flash)));
    state.counters["trips"] = static_cast<double>(trips);
}
BENCHMARK(BM_ImportAndStore16MbTripFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace odrik

BENCHMARK_MAIN();
