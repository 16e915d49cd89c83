#include "core/device/HidFlash.h"

#include <array>
#include <fstream>
#include <memory>

#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceMessages.h"

namespace odrik {
namespace {

// One block report, tried up to kHidSendAttempts times; then the device's report is read back.
bool SendBlock(HidHandle& handle, uint16_t address, std::span<const uint8_t> bytes) {
    DeviceFrame frame;
    frame.mode = FrameMode::kHid;
    if (BuildWriteFirmwareBlock(frame, address, bytes) == kIdleCommand) return false;
    bool sent = false;
    for (int attempt = 0; attempt < kHidSendAttempts && !sent; ++attempt) sent = handle.SendFeature(frame.Bytes());
    if (!sent) return false;
    // Its content says nothing the flash uses; the device expects it read.
    std::array<uint8_t, kHidFeatureReadSize> answer{kHidReportId};
    handle.ReadFeature(answer);
    return true;
}

// Sends the image chunk by chunk; true once a chunk was sent whole and the image has ended.
HidFlashOutcome SendImage(HidHandle& handle, std::ifstream& image, size_t size,
                          const std::function<void(size_t, size_t)>& progress, const std::stop_token& stop) {
    uint32_t address = 0;
    bool anyChunk = false;
    std::array<uint8_t, kHidChunkBytes> chunk{};
    for (;;) {
        chunk.fill(0);
        image.read(reinterpret_cast<char*>(chunk.data()), chunk.size());
        const auto count = static_cast<size_t>(image.gcount());
        if (count == 0 || image.bad()) break;
        for (size_t offset = 0; offset < count; offset += kHidBlockBytes) {
            if (stop.stop_requested()) return HidFlashOutcome::kStopped;
            if (!SendBlock(handle, static_cast<uint16_t>(address), {chunk.data() + offset, kHidBlockBytes})) {
                return HidFlashOutcome::kFailed;
            }
            address += kHidBlockBytes;
            if (progress) progress(std::min<size_t>(address, size), size);
        }
        anyChunk = true;
    }
    return anyChunk ? HidFlashOutcome::kDone : HidFlashOutcome::kFailed;
}

}  // namespace

HidFlashOutcome FlashOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                             const std::function<void(size_t, size_t)>& progress, const std::stop_token& stop) {
    std::ifstream image(imagePath, std::ios::binary | std::ios::ate);
    HidFlashOutcome outcome = HidFlashOutcome::kFailed;
    const std::shared_ptr<HidHandle> handle = hid.handle();
    if (image) {
        const auto size = static_cast<size_t>(image.tellg());
        image.seekg(0);
        if (size > kMaxHidImageBytes) {
            reporter.ShowMessage(MsgWith(kMsgHidImageTooLarge, {std::to_string(size)}));
            return HidFlashOutcome::kTooLarge;
        }
        if (handle) outcome = SendImage(*handle, image, size, progress, stop);
    }
    if (outcome == HidFlashOutcome::kDone) reporter.ShowMessage(Msg(kMsgHidUpdateDone));
    if (outcome == HidFlashOutcome::kFailed) reporter.ShowMessage(Msg(kMsgHidUpdateFailed));
    return outcome;
}

}  // namespace odrik
