#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/pid/PidCatalogue.h"
#include "core/trip/TripRecord.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The trouble-code list of the trip detail views: per frame its time, then the description of each
// stored and then each pending code ("can't find xxxx!" for a code the catalogue lacks); "error
// data" for a code text that is no whole number of two-byte codes; "No error" without frames.
std::vector<std::string> TroubleCodeLines(const std::vector<DtcFrameRecord>& frames, const DtcCatalogue& dtcs,
                                          int32_t busType);

// The same for a stored trip: its frames read from the database, its codes looked up under the
// manufacturer of its vehicle as the vehicle list has it (the bus type stored with the trip when
// the vehicle is no longer listed). A failed read is reported and shows the frames read before it.
std::vector<std::string> TroubleCodeLines(ProgramContext& program, const TripRecord& trip);

}  // namespace odrik::vm
