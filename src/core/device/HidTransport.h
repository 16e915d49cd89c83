#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace odrik {

// The logger's USB HID interface.
constexpr uint16_t kHidVendorId = 0x9816;
constexpr uint16_t kHidProductId = 0x0001;
constexpr uint8_t kHidReportId = 0x01;
constexpr size_t kHidFeatureReadSize = 64;

// One present HID interface.
struct HidInterfaceInfo {
    std::string path;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
};

// An open HID interface. Its feature reports carry the report ID in their first byte.
class HidHandle {
public:
    virtual ~HidHandle() = default;
    // One feature-report write; false when the system refused it.
    [[nodiscard]] virtual bool SendFeature(std::span<const uint8_t> report) = 0;
    // One feature-report read into `report` (report ID in its first byte); false on failure.
    [[nodiscard]] virtual bool ReadFeature(std::span<uint8_t> report) = 0;
};

// The HID transport the program is written against: hidapi on this system, a scripted one in tests.
class HidTransport {
public:
    virtual ~HidTransport() = default;
    // The HID interfaces present now.
    virtual std::vector<HidInterfaceInfo> Enumerate() = 0;
    // Opens the interface for reading and writing; nothing when it cannot be opened, with the
    // system's error number in `systemError`.
    [[nodiscard]] virtual std::unique_ptr<HidHandle> Open(const std::string& path, int& systemError) = 0;
};

}  // namespace odrik
