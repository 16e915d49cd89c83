// Decoding one sample of 20 logged PIDs into value texts (DecodeSampleValues, as the trip detail
// report does for every frame), and the numbers of one PID (GetPidNumber, as the plot and the
// statistics do for every sample), against the shipped catalogue database.
//
// The catalogue is read from the staged share folder (ODRIK_SHARE_DIR, else ../share/odrik beside
// the program); build the odrik_share target first.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/pid/PidCatalogue.h"

namespace {

using namespace odrik;

constexpr int kMetric = 1;
constexpr int kOther = 0;

// Twenty PIDs of every calculation type a logger records: formulas (single and two-value), bit
// states, enumerations, the MIL status. 30 bytes a sample.
const std::vector<uint8_t> kPids = {0x01, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0B, 0x0C, 0x0D, 0x0E,
                                    0x0F, 0x10, 0x11, 0x14, 0x15, 0x1C, 0x1F, 0x2F, 0x33, 0x42};
const std::vector<uint8_t> kSample = {0x83, 0x07, 0x65, 0x00, 0x02, 0x00, 0x80, 0x7B, 0x84, 0x7E,
                                      0x65, 0x1A, 0xF8, 0x64, 0x90, 0x46, 0x01, 0xF4, 0x33, 0x5A,
                                      0x80, 0x5A, 0x7C, 0x01, 0x01, 0x2C, 0x80, 0x64, 0x39, 0xD0};

const PidCatalogue& Catalogue() {
    static const PidCatalogue catalogue = [] {
        StderrReporter reporter;
        CTripDatabase db(reporter);
        PidCatalogue pids;
        if (db.OpenCatalogueDatabase(ShareDirectory() + "/data/ENGLISH.dat")) LoadPidCatalogue(db, pids);
        return pids;
    }();
    return catalogue;
}

bool CatalogueReady(benchmark::State& state) {
    std::vector<PidInfo> values;
    if (!DecodeSampleValues(Catalogue(), kMetric, kPids, kSample, {}, values) || values.size() != kPids.size()) {
        state.SkipWithError("the catalogue database was not found or lacks a PID of the sample");
        return false;
    }
    return true;
}

void DecodeSample(benchmark::State& state, int metric) {
    if (!CatalogueReady(state)) return;
    std::vector<PidInfo> values;
    for (auto _ : state) {
        if (!DecodeSampleValues(Catalogue(), metric, kPids, kSample, {}, values)) std::abort();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations());  // samples
}

void BM_DecodeSample20PidsMetric(benchmark::State& state) { DecodeSample(state, kMetric); }
void BM_DecodeSample20PidsOtherUnits(benchmark::State& state) { DecodeSample(state, kOther); }

void BM_EngineSpeedNumber(benchmark::State& state) {
    if (!CatalogueReady(state)) return;
    constexpr size_t kEngineSpeedOffset = 11;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetPidNumber(Catalogue(), kMetric, 0x0C, kEngineSpeedOffset, kSample));
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DecodeSample20PidsMetric);
BENCHMARK(BM_DecodeSample20PidsOtherUnits);
BENCHMARK(BM_EngineSpeedNumber);

}  // namespace

BENCHMARK_MAIN();
