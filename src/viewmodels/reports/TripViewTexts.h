#pragma once

#include "viewmodels/reports/ReportSheets.h"

namespace odrik::vm {
class TripReportModel;

// The texts of the trip report as its view shows them now: the header, the frame and the PID table.
TripReportTexts TripReportTextsOf(const TripReportModel& model);

}  // namespace odrik::vm
