#include "core/device/PortHolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace odrik {

namespace fs = std::filesystem;

namespace {

// True when one of the process's descriptors leads to `target`. Processes of other users whose
// descriptors cannot be read count as not holding it: the port's exclusive open still keeps the
// program away from those that take their port exclusively.
bool ProcessHolds(const fs::path& process, const fs::path& target) {
    std::error_code error;
    fs::directory_iterator fd(process / "fd", error);
    for (; !error && fd != fs::directory_iterator(); fd.increment(error)) {
        std::error_code gone;
        if (fs::read_symlink(fd->path(), gone) == target) return true;
    }
    return false;
}

}  // namespace

std::string DeviceNodeIdentity(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return std::to_string(info.st_ino) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
           std::to_string(info.st_ctim.tv_nsec);
}

bool PortHeldElsewhere(const std::string& path) {
    std::error_code error;
    const fs::path target = fs::canonical(path, error);
    // A pseudo-terminal (a simulated logger's link) is always held by the program at its other end.
    if (error || target.string().rfind("/dev/pts/", 0) == 0) return false;
    const std::string self = std::to_string(::getpid());
    fs::directory_iterator process("/proc", error);
    for (; !error && process != fs::directory_iterator(); process.increment(error)) {
        const std::string pid = process->path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        if (ProcessHolds(process->path(), target)) return true;
    }
    return false;
}

}  // namespace odrik
