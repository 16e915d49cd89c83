#pragma once
// A HID transport of scripted interfaces: which are present, which open, and how each feature
// write goes; every report written is kept.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/device/HidTransport.h"

namespace odrik::test {

class FakeHidTransport final : public HidTransport {
public:
    struct Interface {
        HidInterfaceInfo info;
        bool opens = true;
        int openError = EACCES;  // the system's answer when it does not open
    };
    std::vector<Interface> interfaces;
    std::vector<std::string> opened;         // every path opened, in order
    std::vector<std::vector<uint8_t>> sent;  // every feature write tried, in order
    std::deque<bool> sendResults;            // how the next writes go; true once none is left
    int reads = 0;
    std::chrono::milliseconds sendTime{0};  // how long each feature write takes
    std::atomic<size_t> sends{0};           // the writes so far, readable while a flash runs

    void AddLogger(const std::string& path) { interfaces.push_back({{path, kHidVendorId, kHidProductId}}); }

    std::vector<HidInterfaceInfo> Enumerate() override {
        std::vector<HidInterfaceInfo> present;
        for (const Interface& found : interfaces) present.push_back(found.info);
        return present;
    }

    std::unique_ptr<HidHandle> Open(const std::string& path, int& systemError) override {
        const auto found = std::find_if(interfaces.begin(), interfaces.end(),
                                        [&path](const Interface& i) { return i.info.path == path; });
        if (found == interfaces.end()) {
            systemError = ENOENT;
            return nullptr;
        }
        if (!found->opens) {
            systemError = found->openError;
            return nullptr;
        }
        opened.push_back(path);
        return std::make_unique<Handle>(*this);
    }

private:
    class Handle final : public HidHandle {
    public:
        explicit Handle(FakeHidTransport& owner) : owner_(owner) {}
        bool SendFeature(std::span<const uint8_t> report) override {
            std::this_thread::sleep_for(owner_.sendTime);
            owner_.sent.emplace_back(report.begin(), report.end());
            ++owner_.sends;
            if (owner_.sendResults.empty()) return true;
            const bool result = owner_.sendResults.front();
            owner_.sendResults.pop_front();
            return result;
        }
        bool ReadFeature(std::span<uint8_t> report) override {
            ++owner_.reads;
            return report.size() == kHidFeatureReadSize && report[0] == kHidReportId;
        }

    private:
        FakeHidTransport& owner_;
    };
};

}  // namespace odrik::test
