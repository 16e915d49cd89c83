#include "LinkServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace odrik::sim {
namespace {

constexpr size_t kPacketSize = 64;         // a full-speed USB bulk packet
constexpr double kLineBytesPerMs = 11.52;  // 115200 baud, 10 bits a byte
constexpr int64_t kDrainWaitMs = 1000;
constexpr int64_t kDrainPollMs = 5;

std::string SystemError(const std::string& what) { return what + ": " + std::generic_category().message(errno); }

bool LinkPointsTo(const std::string& linkPath, const std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(linkPath.c_str(), buffer, sizeof buffer - 1);
    return length >= 0 && std::string(buffer, static_cast<size_t>(length)) == target;
}

}  // namespace

int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LinkServer::LinkServer(LoggerEngine& engine, std::string linkPath, bool pace)
    : engine_(engine), linkPath_(std::move(linkPath)), pace_(pace) {}

LinkServer::~LinkServer() { Unplug(); }

bool LinkServer::Plug(std::string& error) {
    if (Plugged()) {
        return true;
    }
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) {
        error = SystemError("cannot open a pseudo-terminal");
        return false;
    }
    char name[128];
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        error = SystemError("cannot set up the pseudo-terminal");
        Unplug();
        return false;
    }
    slavePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave_ < 0 || ::tcgetattr(slave_, &settings) != 0) {
        error = SystemError("cannot open " + slavePath_);
        Unplug();
        return false;
    }
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
        error = SystemError("cannot set raw mode on " + slavePath_);
        Unplug();
        return false;
    }
    struct stat existing {};
    if (::lstat(linkPath_.c_str(), &existing) == 0) {
        if (!S_ISLNK(existing.st_mode)) {
            error = linkPath_ + " exists and is not a symbolic link; it is left alone";
            Unplug();
            return false;
        }
        ::unlink(linkPath_.c_str());  // a link left behind by an earlier run
    }
    if (::symlink(slavePath_.c_str(), linkPath_.c_str()) != 0) {
        error = SystemError("cannot create the link " + linkPath_);
        Unplug();
        return false;
    }
    nextSendMs_ = 0;
    requestEndMs_ = 0;
    return true;
}

void LinkServer::Unplug() {
    if (!slavePath_.empty() && LinkPointsTo(linkPath_, slavePath_)) {
        ::unlink(linkPath_.c_str());
    }
    if (slave_ >= 0) {
        ::close(slave_);
        slave_ = -1;
    }
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    slavePath_.clear();
    disconnectDueMs_ = -1;
    pending_.clear();
    pendingOffset_ = 0;
}

bool LinkServer::Serve(int timeoutMs, int wakeFd) {
    const int64_t before = SteadyMs();
    // A terminal is nearly always writable: asking for room before the paced sender's next slot
    // would wake the loop at once, again and again, until the slot came. The timeout wakes it then.
    const bool waitingForSlot = pace_ && static_cast<double>(before) < nextSendMs_;
    const bool wantsRoom = !pending_.empty() && !waitingForSlot;
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {master_, static_cast<short>(POLLIN | (wantsRoom ? POLLOUT : 0)), 0}};
    const int count = Plugged() ? 2 : 1;
    const int ready = ::poll(fds, static_cast<nfds_t>(count), PollTimeout(timeoutMs, before));
    if (ready < 0 && errno != EINTR) {
        return false;
    }
    const int64_t now = SteadyMs();
    if (Plugged() && (fds[1].revents & POLLIN) != 0) {
        uint8_t buffer[4096];
        const ssize_t length = ::read(master_, buffer, sizeof buffer);
        if (length > 0) {
            engine_.Receive(buffer, static_cast<size_t>(length), now);
            // The request crossed the line at its rate before the logger could answer it.
            requestEndMs_ = static_cast<double>(now) + static_cast<double>(length) / kLineBytesPerMs;
        }
    }
    if (Plugged()) {
        const std::vector<Frame> frames = engine_.TakeDueOutput(now);
        if (pending_.empty() && !frames.empty()) {
            // The line was idle: the answer starts after the request and the logger's delay, and
            // not before the line is free. While it is busy, a late wake-up is made up for by
            // sending sooner, so the rate holds on average.
            nextSendMs_ = std::max({nextSendMs_, static_cast<double>(now), requestEndMs_ + kAnswerDelayMs});
        }
        for (const Frame& frame : frames) {
            pending_.insert(pending_.end(), frame.begin(), frame.end());
        }
        WritePending(now);
        if (DisconnectNow(now)) {
            Unplug();
        }
    }
    return wakeFd >= 0 && (fds[0].revents & POLLIN) != 0;
}

bool LinkServer::DisconnectNow(int64_t nowMs) {
    if (!engine_.DisconnectDue() || !pending_.empty()) {
        return false;
    }
    if (disconnectDueMs_ < 0) {
        disconnectDueMs_ = nowMs;  // the terminal passes written bytes on to its reader a moment later
        return false;
    }
    const int64_t waited = nowMs - disconnectDueMs_;
    int unread = 0;
    return waited >= kDrainWaitMs ||
           (waited >= kDrainPollMs && (::ioctl(slave_, FIONREAD, &unread) != 0 || unread == 0));
}

void LinkServer::WritePending(int64_t nowMs) {
    while (pendingOffset_ < pending_.size()) {
        if (pace_ && static_cast<double>(nowMs) < nextSendMs_) {
            return;
        }
        const size_t left = pending_.size() - pendingOffset_;
        const size_t count = pace_ ? std::min(left, kPacketSize) : left;
        const ssize_t written = ::write(master_, pending_.data() + pendingOffset_, count);
        if (written <= 0) {
            return;  // the terminal's buffer is full (nobody reads); poll says when there is room
        }
        if (pace_) {
            nextSendMs_ += static_cast<double>(written) / kLineBytesPerMs;
        }
        pendingOffset_ += static_cast<size_t>(written);
    }
    pending_.clear();
    pendingOffset_ = 0;
}

int LinkServer::PollTimeout(int timeoutMs, int64_t nowMs) const {
    int64_t wait = timeoutMs < 0 ? INT_MAX : timeoutMs;
    const int64_t due = engine_.NextDueMs();
    if (Plugged() && due >= 0) {
        wait = std::min(wait, std::max<int64_t>(0, due - nowMs));
    }
    if (Plugged() && engine_.DisconnectDue()) {
        wait = std::min(wait, kDrainPollMs);
    }
    if (Plugged() && pace_ && !pending_.empty()) {
        wait = std::min(wait, std::max<int64_t>(0, static_cast<int64_t>(std::ceil(nextSendMs_)) - nowMs));
    }
    return static_cast<int>(wait);
}

}  // namespace odrik::sim
