// odrik-catalogue-build: builds the catalogue database (PID, DTC and BusType tables) from the text
// sources of data/catalogue, refusing sources with faults.
#include <cstdio>
#include <string>

#include "CatalogueCheck.h"
#include "CatalogueSources.h"
#include "CatalogueWriter.h"

using namespace odrik::catalogue;

namespace {

// Every trouble code from the generic source is tagged with this bus type.
constexpr int kGenericBusType = 0;

int Fail(const std::string& text) {
    std::fprintf(stderr, "odrik-catalogue-build: %s\n", text.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit status 2 means wrong usage, 1 a faulty source, check or write, and 0 success.
    if (argc != 5) {
        std::fprintf(stderr, "usage: odrik-catalogue-build PIDS.txt GENERIC-DTCS.csv BUS-TYPES.csv OUT.dat\n");
        return 2;
    }
    std::vector<PidRow> pids;
    std::vector<DtcRow> dtcs;
    std::vector<BusTypeRow> busTypes;
    std::string error;
    // The readers run in order and the first failing one stops the rest, so `error` holds only its
    // fault.
    if (!ReadPidSource(argv[1], pids, error) || !ReadDtcSource(argv[2], kGenericBusType, dtcs, error) ||
        !ReadBusTypeSource(argv[3], busTypes, error)) {
        return Fail(error);
    }
    std::vector<std::string> faults;
    if (!CheckCatalogue(pids, dtcs, busTypes, faults)) {
        // Every fault is printed before exiting, each prefixed with the program name; Fail's
        // return value is not used here.
        for (const auto& fault : faults) Fail(fault);
        return 1;
    }
    if (!WriteCatalogue(argv[4], pids, dtcs, busTypes, error)) return Fail(error);
    std::printf("%s: %zu PIDs, %zu trouble codes, %zu bus types\n", argv[4], pids.size(), dtcs.size(), busTypes.size());
    return 0;
}
