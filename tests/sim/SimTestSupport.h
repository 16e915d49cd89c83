#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::sim::test {

// A fresh folder below the system's temporary folder, removed with its content at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<uint8_t> ReadBytes(const std::string& path);

// One record of a trip stream, read back the way the format defines it.
struct WalkedRecord {
    uint8_t type = 0;
    std::vector<uint8_t> body;
};

// Reads the records of a trip's joined content (header with its PID list, then the stream) until
// the trip-end record or a byte that ends the stream. Independent of the writer's code.
std::vector<WalkedRecord> WalkTrip(const std::vector<uint8_t>& content);

// The content of a trip laid out in `sectors`: the first sector whole, each continuation without its
// sequence byte.
std::vector<uint8_t> JoinTripSectors(const std::vector<std::vector<uint8_t>>& sectors);

}  // namespace odrik::sim::test
