#pragma once
#include <string>
#include <vector>

#include "CatalogueSources.h"

namespace odrik::catalogue {

// Refuses a catalogue that the program would show wrongly: texts wider than their columns,
// repeated keys, formulas or conversions that fail to evaluate, text lists without their closing
// '|', calculation types on PIDs they do not serve, oxygen-sensor PIDs without two descriptions.
// Every fault found is added to `faults`; true when there is none.
bool CheckCatalogue(const std::vector<PidRow>& pids, const std::vector<DtcRow>& dtcs,
                    const std::vector<BusTypeRow>& busTypes, std::vector<std::string>& faults);

}  // namespace odrik::catalogue
