#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::sim::test {

// The program's end of a simulated port: opened through the link, raw mode.
class SerialClient {
public:
    explicit SerialClient(const std::string& path);
    ~SerialClient();
    SerialClient(const SerialClient&) = delete;
    SerialClient& operator=(const SerialClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    void Write(const std::vector<uint8_t>& bytes);
    // Reads until `count` bytes have come or `timeoutMs` has passed without any.
    std::vector<uint8_t> Read(size_t count, int timeoutMs = 3000);

private:
    int fd_ = -1;
};

}  // namespace odrik::sim::test
