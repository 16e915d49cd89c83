#pragma once
#include "cli/CliCommand.h"
#include "core/session/DownloadSession.h"

namespace odrik::cli {

// vehicles odometer V READING --date D: the reading the user took on that day.
int RunVehicleOdometer(CliContext& context, CliArgs& args);
// dtc history --vehicle V [--from D] [--to D] [--csv]
int RunDtcHistory(CliContext& context, CliArgs& args);
// After a save of downloaded or imported trips: the trouble codes new to their vehicles ("New
// trouble code on ...") and the maintenance the trips made due, one line each.
void PrintWhatTheSavedTripsTell(ProgramContext& program, const DownloadSession& session);

}  // namespace odrik::cli
