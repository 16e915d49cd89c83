/*
 * Opens a pseudo-terminal through its path in raw mode, writes bytes in a loop, and reads them
 * with reads bounded by poll.
 */
#include "SerialClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace odrik::sim::test {

SerialClient::SerialClient(const std::string& path) {
    // The descriptor is non-blocking, and O_NOCTTY keeps the terminal from becoming the process's
    // controlling terminal; on failure fd_ stays negative and IsOpen reports it.
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios settings{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
}

SerialClient::~SerialClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void SerialClient::Write(const std::vector<uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd_, bytes.data() + written, bytes.size() - written);
        // An error, including a full buffer on the non-blocking descriptor, ends the write with
        // the remaining bytes unsent.
        if (count <= 0) {
            return;
        }
        written += static_cast<size_t>(count);
    }
}

std::vector<uint8_t> SerialClient::Read(size_t count, int timeoutMs) {
    std::vector<uint8_t> bytes;
    while (bytes.size() < count) {
        pollfd fd = {fd_, POLLIN, 0};
        // The timeout applies to each wait, so a steady trickle of bytes can keep the read going
        // past it.
        if (::poll(&fd, 1, timeoutMs) <= 0 || (fd.revents & POLLIN) == 0) {
            break;
        }
        uint8_t buffer[4096];
        // It never asks for more than is still wanted, so the result is at most count bytes.
        const ssize_t length = ::read(fd_, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (length <= 0) {
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + length);
    }
    return bytes;
}

}  // namespace odrik::sim::test
