#include "core/device/HidDevice.h"

#include <algorithm>

#include "core/base/TextCompare.h"

namespace odrik {

std::shared_ptr<HidHandle> HidDevice::Open(const std::string& path) {
    int error = 0;
    std::shared_ptr<HidHandle> opened = transport_.Open(path, error);
    std::lock_guard guard(lock_);
    if (opened) {
        openFailure_.reset();
    } else {
        openFailure_ = OpenFailure{path, error};
    }
    return opened;
}

bool HidDevice::Find() {
    {
        std::lock_guard guard(lock_);
        openFailure_.reset();
    }
    for (const HidInterfaceInfo& found : transport_.Enumerate()) {
        if (found.vendorId != kHidVendorId || found.productId != kHidProductId) continue;
        std::shared_ptr<HidHandle> opened = Open(found.path);
        if (!opened) continue;  // another interface of the logger may open; the failure is kept
        std::lock_guard guard(lock_);
        path_ = found.path;
        handle_ = std::move(opened);
        return true;
    }
    return false;
}

// Interface paths are compared without regard to letter case: the platform may spell one path
// either way between its events.
bool HidDevice::OnArrival(const std::string& interfacePath) {
    std::string stored;
    {
        std::lock_guard guard(lock_);
        if (handle_) return false;
        stored = path_;
    }
    if (stored.empty()) return Find();
    if (!EqualIgnoringCase(interfacePath, stored)) return false;
    std::shared_ptr<HidHandle> opened = Open(stored);
    if (!opened) return false;
    std::lock_guard guard(lock_);
    handle_ = std::move(opened);
    return true;
}

bool HidDevice::OnRemoval(const std::string& interfacePath) {
    std::shared_ptr<HidHandle> released;
    {
        std::lock_guard guard(lock_);
        if (path_.empty() || !EqualIgnoringCase(interfacePath, path_)) return false;
        released = std::move(handle_);
        path_.clear();
    }
    // Closed here, outside the lock, unless a flash still holds it; then when the flash lets go.
    return true;
}

bool HidDevice::present() const {
    std::lock_guard guard(lock_);
    return handle_ != nullptr;
}

std::string HidDevice::path() const {
    std::lock_guard guard(lock_);
    return path_;
}

std::optional<HidDevice::OpenFailure> HidDevice::openFailure() const {
    std::lock_guard guard(lock_);
    return openFailure_;
}

std::shared_ptr<HidHandle> HidDevice::handle() const {
    std::lock_guard guard(lock_);
    return handle_;
}

}  // namespace odrik
