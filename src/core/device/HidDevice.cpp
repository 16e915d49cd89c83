#include "core/device/HidDevice.h"

#include <algorithm>

#include "core/base/TextCompare.h"

namespace odrik {

bool HidDevice::Find() {
    for (const HidInterfaceInfo& found : transport_.Enumerate()) {
        if (found.vendorId != kHidVendorId || found.productId != kHidProductId) continue;
        std::shared_ptr<HidHandle> opened = transport_.Open(found.path);
        if (!opened) continue;  // skipped, as an interface that cannot be opened is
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
    std::shared_ptr<HidHandle> opened = transport_.Open(stored);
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

std::shared_ptr<HidHandle> HidDevice::handle() const {
    std::lock_guard guard(lock_);
    return handle_;
}

}  // namespace odrik
