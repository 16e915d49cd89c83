#pragma once
#include <cstddef>

#include "core/trip/TripRecord.h"
#include "viewmodels/reports/ReportSheets.h"

namespace odrik {
class ProgramContext;
}

namespace odrik::vm {

// The texts the trip report view shows for frame `frame` of `trip` (its samples loaded), for a
// report made without the window. A frame beyond the last sample leaves the table empty, as the
// view does.
TripReportTexts TripReportTextsOf(ProgramContext& program, const TripRecord& trip, size_t position, size_t frame);

}  // namespace odrik::vm
