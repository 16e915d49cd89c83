/*
 * Drives a POSIX serial device. Open maps the rate to a termios speed, opens the device
 * non-blocking, takes an advisory lock and exclusive mode, then sets raw 8N1; Close undoes this
 * and resets every field. Write loops over partial writes and polls for room until one deadline.
 * ReadAvailable returns what is queued and sets the shared `lost` flag on hang-up, which
 * WaitForInput then reports.
 */
#include "core/device/CSerialPort.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace odrik {

namespace {

constexpr std::chrono::milliseconds kWriteTimeout{5000};

// Only these six rates are accepted; Open rejects any other with EINVAL before touching the
// device.
bool SpeedFor(uint32_t baudRate, speed_t& speed) {
    switch (baudRate) {
        case 9600: speed = B9600; return true;
        case 19200: speed = B19200; return true;
        case 38400: speed = B38400; return true;
        case 57600: speed = B57600; return true;
        case 115200: speed = B115200; return true;
        case 230400: speed = B230400; return true;
        default: return false;
    }
}

// Raw binary 8N1 at `speed`; the flow-control settings stay as the port had them.
bool ConfigureLine(int handle, speed_t speed) {
    termios settings{};
    if (tcgetattr(handle, &settings) != 0) return false;
    // The current RTS/CTS bit is saved because cfmakeraw and the mask below clear it; it is put
    // back after them.
    const tcflag_t hardwareFlow = settings.c_cflag & CRTSCTS;
    cfmakeraw(&settings);
    settings.c_cflag &= ~(CSTOPB | PARENB | CSIZE | CRTSCTS);
    // CLOCAL ignores the modem control lines, and CREAD turns the receiver on.
    settings.c_cflag |= CS8 | CLOCAL | CREAD | hardwareFlow;
    // With VMIN 1 a non-blocking read of an empty queue says EAGAIN, so that a read of 0 bytes
    // means only one thing: the line hung up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return false;
    return tcsetattr(handle, TCSANOW, &settings) == 0;
}

int PollFor(int handle, short events, std::chrono::milliseconds timeout, short& revents) {
    pollfd entry{handle, events, 0};
    int result;
    do {
        result = poll(&entry, 1, static_cast<int>(timeout.count()));
    } while (result < 0 && errno == EINTR);
    revents = entry.revents;
    return result;
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

DeviceStatus CSerialPort::Open(const std::string& name, uint32_t rate) {
    // Reopening the same port at the same rate keeps the open descriptor untouched.
    if (isOpen && name == portName && rate == baudRate) return {};
    Close();
    openFoundBusy = false;
    speed_t speed;
    if (!SpeedFor(rate, speed)) return DeviceStatus::FromErrno(EINVAL);
    // O_NONBLOCK lets open return without waiting on modem lines and makes reads and writes return
    // at once; O_NOCTTY keeps the port from becoming the controlling terminal.
    const int opened = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        const int error = errno;
        openFoundBusy = error == EBUSY;  // held with TIOCEXCL
        return DeviceStatus::FromErrno(error);
    }
    // The lock belongs to the open file, so closing the descriptor on each failure path releases
    // it.
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        openFoundBusy = error == EWOULDBLOCK;
        ::close(opened);
        return DeviceStatus::FromErrno(error);
    }
    if (ioctl(opened, TIOCEXCL) != 0 || !ConfigureLine(opened, speed)) {
        const int error = errno;
        ::close(opened);
        return DeviceStatus::FromErrno(error);
    }
    handle = opened;
    isOpen = true;
    lost = false;
    baudRate = rate;
    portName = name;
    return {};
}

void CSerialPort::Close() {
    if (handle >= 0) {
        // Exclusive mode is cleared before closing, so the next opener is not refused.
        ioctl(handle, TIOCNXCL);
        ::close(handle);
    }
    handle = -1;
    isOpen = false;
    lost = false;
    baudRate = 0;
    portName.clear();
}

DeviceStatus CSerialPort::Write(std::span<const uint8_t> bytes) {
    if (!isOpen) return DeviceStatus::Of(DeviceStatusCode::kLost);
    // One deadline covers the whole buffer, however many partial writes it takes.
    const auto deadline = Clock::now() + kWriteTimeout;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(handle, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN) return DeviceStatus::FromErrno(errno);
        // Rounding up means a remainder under a millisecond still polls rather than timing out
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return DeviceStatus::Of(DeviceStatusCode::kTimeout);
        short revents = 0;
        const int ready = PollFor(handle, POLLOUT, left, revents);
        if (ready < 0) return DeviceStatus::FromErrno(errno);
        if (ready == 0) return DeviceStatus::Of(DeviceStatusCode::kTimeout);
        if (revents & (POLLERR | POLLHUP | POLLNVAL)) return DeviceStatus::Of(DeviceStatusCode::kLost);
    }
    return {};
}

size_t CSerialPort::ReadAvailable(std::span<uint8_t> buffer) {
    if (!isOpen || buffer.empty()) return 0;
    for (;;) {
        const ssize_t count = ::read(handle, buffer.data(), buffer.size());
        if (count > 0) return static_cast<size_t>(count);
        if (count < 0 && errno == EINTR) continue;
        // End of file or an error other than "nothing yet": the device is gone (a pseudo-terminal
        // whose other end closed answers EIO).
        if (count == 0 || errno != EAGAIN) lost = true;
        return 0;
    }
}

LinkWait CSerialPort::WaitForInput(std::chrono::milliseconds timeout) {
    if (!isOpen || lost) return LinkWait::kLost;
    short revents = 0;
    const int result = PollFor(handle, POLLIN, timeout, revents);
    if (result < 0) return LinkWait::kLost;
    if (result == 0) return LinkWait::kTimeout;
    // Readiness without POLLIN means hang-up or error. POLLIN together with a hang-up still counts
    // as input, and the read that follows marks the port lost.
    if (revents & POLLIN) return LinkWait::kInput;
    return LinkWait::kLost;
}

}  // namespace odrik
