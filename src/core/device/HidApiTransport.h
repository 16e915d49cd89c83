/*
 * Declares the hidapi-backed HID transport.
 */
#pragma once
#include "core/device/HidTransport.h"

namespace odrik {

// HID over hidapi's hidraw backend (/dev/hidraw*).
class HidApiTransport final : public HidTransport {
public:
    HidApiTransport();
    ~HidApiTransport() override;
    HidApiTransport(const HidApiTransport&) = delete;
    HidApiTransport& operator=(const HidApiTransport&) = delete;

    std::vector<HidInterfaceInfo> Enumerate() override;
    std::unique_ptr<HidHandle> Open(const std::string& path, int& systemError) override;

private:
    // Set from hid_init. When false, Enumerate finds nothing and Open fails with ENODEV.
    bool initialised_ = false;
};

}  // namespace odrik
