/*
 * Builds a test program whose data folder holds the shipped ENGLISH.dat catalogue, beside a logger
 * simulator, and runs a whole download through a DownloadSession: connect, download, name every
 * trip as the van's, save, and require that no store failed.
 */
#include "DownloadedTripsSupport.h"

#include <filesystem>

#include "core/session/DownloadSession.h"

namespace odrik::test {

DownloadedProgram::DownloadedProgram(const std::vector<std::string>& simOptions) : sim(simFolder.path(), simOptions) {
    std::filesystem::create_directories(program.dir.File("data"));
    std::filesystem::copy_file(TestEnv("ODRIK_SHARE_DIR") + "/data/ENGLISH.dat", program.dir.File("data/ENGLISH.dat"));
    program.Start();
}

bool DownloadedProgram::Download(DeviceLink& link) {
    if (!sim.Ready()) return false;
    if (!link.ConnectTo(link.LockPort(), sim.Link())) return false;
    ProgramContext& context = program.context;
    DownloadSession session({context.database(), context.pids(), context.settings(), context.reporter()});
    if (!session.Download(link)) return false;
    session.WaitUntilSettled();
    // Download must have stopped at identification; any other state means there are no trips
    // waiting to be named.
    if (session.State() != SessionState::Identifying) return false;
    for (TripRecord& trip : session.Records()) trip.Vehicle = "Van";
    session.FinishIdentification();
    if (!session.Save()) return false;
    session.WaitUntilSettled();
    return session.FailedStores() == 0;
}

}  // namespace odrik::test
