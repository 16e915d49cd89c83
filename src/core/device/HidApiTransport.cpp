/*
 * Adapts hidapi to the HidTransport interface. A transport lists HID interfaces by path, vendor
 * and product IDs, and opens one by path. The opened handle exchanges feature reports and closes
 * its device when destroyed. Listing and opening both fail softly when hid_init failed at
 * construction.
 */
#include "core/device/HidApiTransport.h"

#include <hidapi.h>

#include <cerrno>

namespace odrik {
namespace {

class HidApiHandle final : public HidHandle {
public:
    explicit HidApiHandle(hid_device* device) : device_(device) {}
    // The handle owns the device, and copying is deleted, so each opened device is closed exactly
    // once.
    ~HidApiHandle() override { hid_close(device_); }
    HidApiHandle(const HidApiHandle&) = delete;
    HidApiHandle& operator=(const HidApiHandle&) = delete;

    bool SendFeature(std::span<const uint8_t> report) override {
        // hidapi returns the number of bytes written, so only a report sent in full counts as
        // sent.
        return hid_send_feature_report(device_, report.data(), report.size()) == static_cast<int>(report.size());
    }

    bool ReadFeature(std::span<uint8_t> report) override {
        if (report.empty()) return false;
        // hidapi expects the report ID in the first byte of the buffer and fills the rest with the
        // report.
        report[0] = kHidReportId;
        return hid_get_feature_report(device_, report.data(), report.size()) >= 0;
    }

private:
    hid_device* device_;
};

}  // namespace

HidApiTransport::HidApiTransport() : initialised_(hid_init() == 0) {}

// hid_exit is left to the end of the process: another transport of the same process may still use
// the library.
HidApiTransport::~HidApiTransport() = default;

std::vector<HidInterfaceInfo> HidApiTransport::Enumerate() {
    std::vector<HidInterfaceInfo> found;
    if (!initialised_) return found;
    // Vendor and product 0 ask hidapi for every HID device, so the caller does the filtering.
    hid_device_info* list = hid_enumerate(0, 0);
    for (const hid_device_info* entry = list; entry != nullptr; entry = entry->next) {
        // Entries without a path are skipped, because Open can reach a device only by its path.
        if (entry->path != nullptr) found.push_back({entry->path, entry->vendor_id, entry->product_id});
    }
    hid_free_enumeration(list);
    return found;
}

std::unique_ptr<HidHandle> HidApiTransport::Open(const std::string& path, int& systemError) {
    if (!initialised_) {
        systemError = ENODEV;
        return nullptr;
    }
    // The hidraw backend fails where open(2) fails and leaves its errno.
    errno = 0;
    hid_device* device = hid_open_path(path.c_str());
    if (device == nullptr) {
        // Falls back to EIO, so a failed open always reports a nonzero error.
        systemError = errno != 0 ? errno : EIO;
        return nullptr;
    }
    return std::make_unique<HidApiHandle>(device);
}

}  // namespace odrik
