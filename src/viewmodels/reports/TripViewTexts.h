#pragma once

#include "viewmodels/reports/ReportSheets.h"

namespace odrik::vm {
class TripPlotModel;
class TripReportModel;

// The texts of the trip report as its view shows them now: the header, the frame and the PID table.
TripReportTexts TripReportTextsOf(const TripReportModel& model);

// The texts of the trip plot as its view shows them now, with the picture it has just written.
TripPlotTexts TripPlotTextsOf(const TripPlotModel& model);

}  // namespace odrik::vm
