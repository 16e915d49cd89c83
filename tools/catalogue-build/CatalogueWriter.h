#pragma once
#include <string>
#include <vector>

#include "CatalogueSources.h"

namespace odrik::catalogue {

// Writes a fresh catalogue database with the tables PID, DTC and BusType. The file appears only
// when complete: it is written beside `path` and renamed over it. False with `error` on failure.
bool WriteCatalogue(const std::string& path, const std::vector<PidRow>& pids, const std::vector<DtcRow>& dtcs,
                    const std::vector<BusTypeRow>& busTypes, std::string& error);

}  // namespace odrik::catalogue
