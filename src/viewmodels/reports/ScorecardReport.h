#pragma once
#include <string>

#include "viewmodels/pages/ScorecardModel.h"
#include "viewmodels/reports/ReportSheets.h"

namespace odrik::vm {

// The scorecard as its page shows it: the dates and the grouping, the headings and rows of the list,
// the weights and the thresholds under it, then the chart's picture when `picturePath` names one.
Report ScorecardReport(const ScorecardModel& page, const std::string& picturePath = {});

// Where the page writes its chart for the report: tmp/scorecard.png of the home folder.
std::string ScorecardPicturePath(const HomeFolder& home);

}  // namespace odrik::vm
