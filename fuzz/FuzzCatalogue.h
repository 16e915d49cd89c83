#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/app/HomeFolder.h"
#include "core/app/Reporter.h"
#include "core/database/CTripDatabase.h"
#include "core/database/CatalogueLoading.h"
#include "core/pid/PidCatalogue.h"

namespace odrik::fuzz {

// The shipped PID catalogue, loaded once: samples are decoded with the real data lengths and
// formulas. Without it the run would prove nothing, so it stops.
inline const PidCatalogue& ShippedCatalogue() {
    static const PidCatalogue catalogue = [] {
        StderrReporter reporter;
        CTripDatabase database(reporter);
        const std::string path = ShareDirectory() + "/data/ENGLISH.dat";
        PidCatalogue pids;
        if (database.OpenCatalogueDatabase(path)) LoadPidCatalogue(database, pids);
        if (pids.empty()) {
            std::fprintf(stderr, "no PID catalogue at %s\n", path.c_str());
            std::abort();
        }
        return pids;
    }();
    return catalogue;
}

}  // namespace odrik::fuzz
