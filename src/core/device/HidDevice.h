#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "core/device/HidTransport.h"

namespace odrik {

// The logger's HID interface as the program holds it: the path it was found at and the open
// handle. Arrival and removal events come from the interface thread; a firmware flash on a worker
// keeps its own reference to the handle, so a removal in the middle of it only makes its writes
// fail. The lock guards the path and the handle, never any I/O.
class HidDevice {
public:
    explicit HidDevice(HidTransport& transport) : transport_(transport) {}

    // Looks through the present HID interfaces for the logger (vendor 0x9816, product 0x0001) and
    // keeps the first that opens. False when none does; an interface of the logger that would not
    // open is kept as openFailure(), so that a flash can say why there is no device.
    [[nodiscard]] bool Find();

    // A device interface arrived. Nothing happens while the handle is valid. With no path yet, the
    // logger is searched for; otherwise an arrival of the stored path (letter case aside) reopens
    // it. True when the event left a valid handle: the title then says the device is connected.
    [[nodiscard]] bool OnArrival(const std::string& interfacePath);
    // A device interface went. True when it was the logger's (letter case aside): the handle is
    // given up, the path emptied, and the title says the device is disconnected.
    [[nodiscard]] bool OnRemoval(const std::string& interfacePath);

    [[nodiscard]] bool present() const;
    std::string path() const;
    // The open handle, shared with whoever uses it; empty while absent.
    std::shared_ptr<HidHandle> handle() const;

    // The logger's interface that was found last but would not open, and the system's error number;
    // cleared once an interface opens.
    struct OpenFailure {
        std::string path;
        int systemError = 0;
    };
    [[nodiscard]] std::optional<OpenFailure> openFailure() const;

private:
    HidTransport& transport_;
    mutable std::mutex lock_;
    std::string path_;
    std::shared_ptr<HidHandle> handle_;
    std::optional<OpenFailure> openFailure_;

    std::shared_ptr<HidHandle> Open(const std::string& path);
};

}  // namespace odrik
