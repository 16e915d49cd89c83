/*
 * Sends a firmware image to the logger over its HID interface and reports how the attempt ended.
 * FlashOverHid calls Flash, which checks the file and takes a copy of the device's shared handle.
 * SendImage then reads the file in 4096-byte chunks and passes each 32-byte slice to SendBlock as
 * one feature report. Every ending comes back as a Sending, and FlashOverHid turns it into the
 * user's message, except for the too-large case, which Flash reports itself.
 */
#include "core/device/HidFlash.h"

#include <array>
#include <cstring>
#include <fstream>
#include <memory>

#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceMessages.h"
#include "core/device/FailureCause.h"

namespace odrik {
namespace {

// One block report, tried up to kHidSendAttempts times; then the device's report is read back.
bool SendBlock(HidHandle& handle, uint16_t address, std::span<const uint8_t> bytes) {
    DeviceFrame frame;
    frame.mode = FrameMode::kHid;
    // When the builder returns kIdleCommand, nothing is sent and the block counts as failed.
    if (BuildWriteFirmwareBlock(frame, address, bytes) == kIdleCommand) return false;
    bool sent = false;
    // The loop stops at the first accepted write, so only three refusals in a row fail the block.
    for (int attempt = 0; attempt < kHidSendAttempts && !sent; ++attempt) sent = handle.SendFeature(frame.Bytes());
    if (!sent) return false;
    // Its content says nothing the flash uses; the device expects it read.
    std::array<uint8_t, kHidFeatureReadSize> answer{kHidReportId};
    (void)handle.ReadFeature(answer);
    return true;
}

// How a flash ended, and the cause of a failure for the user.
struct Sending {
    HidFlashOutcome outcome = HidFlashOutcome::kDone;
    size_t blocksSent = 0;
    size_t blocks = 0;
    std::string cause;
};

// A failure before any block is sent reports zero of zero blocks.
Sending Failed(std::string cause) { return {HidFlashOutcome::kFailed, 0, 0, std::move(cause)}; }

// Sends the image chunk by chunk, block by block.
Sending SendImage(HidHandle& handle, std::ifstream& image, const std::string& imagePath, size_t blocks,
                  const std::function<void(size_t, size_t)>& progress, const std::stop_token& stop) {
    Sending sending{HidFlashOutcome::kDone, 0, blocks, {}};
    std::array<uint8_t, kHidChunkBytes> chunk{};
    while (sending.blocksSent < blocks) {
        // The chunk is zeroed before each read, so a short last chunk leaves zeros after its data
        // and the last block is padded to 32 bytes.
        chunk.fill(0);
        image.read(reinterpret_cast<char*>(chunk.data()), chunk.size());
        const auto count = static_cast<size_t>(image.gcount());
        // A read that yields nothing before all blocks are sent fails the flash, for example when
        // the file shrank after its size was taken.
        if (count == 0 || image.bad()) {
            sending.outcome = HidFlashOutcome::kFailed;
            sending.cause = MsgWith(kMsgHidCauseUnreadable, {imagePath});
            return sending;
        }
        // Example: a 100-byte image is 4 blocks. Its one chunk reads 100 bytes, and offsets 0, 32,
        // 64 and 96 each send a full 32-byte block; the last holds 4 bytes of data and 28 zeros.
        for (size_t offset = 0; offset < count; offset += kHidBlockBytes) {
            if (stop.stop_requested()) {
                sending.outcome = HidFlashOutcome::kStopped;
                return sending;
            }
            // Addresses count the blocks sent across all chunks. A 65,536-byte image has 2048
            // blocks, the last at 2047 × 32 = 65504, so the cast never wraps.
            const auto address = static_cast<uint16_t>(sending.blocksSent * kHidBlockBytes);
            if (!SendBlock(handle, address, {chunk.data() + offset, kHidBlockBytes})) {
                sending.outcome = HidFlashOutcome::kFailed;
                sending.cause = MsgWith(kMsgHidCauseBlockFailed,
                                        {std::to_string(sending.blocksSent + 1), std::to_string(kHidSendAttempts)});
                return sending;
            }
            ++sending.blocksSent;
            if (progress) progress(sending.blocksSent, blocks);
        }
    }
    return sending;
}

// Why there is no handle to flash through.
std::string NoDeviceCause(const HidDevice& hid) {
    const auto failure = hid.openFailure();
    if (!failure) return Msg(kMsgHidCauseNoDevice);
    char buffer[128];
    return MsgWith(kMsgHidCauseNoAccess, {failure->path, strerror_r(failure->systemError, buffer, sizeof buffer)});
}

Sending Flash(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
              const std::function<void(size_t, size_t)>& progress, const std::stop_token& stop) {
    // The file is opened at its end so that tellg gives its size; a file that cannot be opened
    // gives -1 and fails as unreadable.
    std::ifstream image(imagePath, std::ios::binary | std::ios::ate);
    const auto end = image ? static_cast<std::streamoff>(image.tellg()) : -1;
    if (end < 0) return Failed(MsgWith(kMsgHidCauseUnreadable, {imagePath}));
    const auto size = static_cast<size_t>(end);
    image.seekg(0);
    // The size checks come before the handle is taken, so an oversize or empty image is refused
    // even when no logger is present.
    if (size > kMaxHidImageBytes) {
        reporter.ShowMessage(MsgWith(kMsgHidImageTooLarge, {std::to_string(size)}));
        return {HidFlashOutcome::kTooLarge, 0, 0, {}};
    }
    if (size == 0) return Failed(MsgWith(kMsgHidCauseEmpty, {imagePath}));
    // This is a copy of the shared handle, so a removal during the flash leaves it open until
    // SendImage returns.
    const std::shared_ptr<HidHandle> handle = hid.handle();
    if (!handle) return Failed(NoDeviceCause(hid));
    return SendImage(*handle, image, imagePath, HidBlockCount(size), progress, stop);
}

}  // namespace

HidFlashOutcome FlashOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                             const std::function<void(size_t, size_t)>& progress, const std::stop_token& stop) {
    const Sending sending = Flash(hid, reporter, imagePath, progress, stop);
    switch (sending.outcome) {
        case HidFlashOutcome::kDone: reporter.ShowMessage(Msg(kMsgHidUpdateDone)); break;
        case HidFlashOutcome::kFailed: reporter.ShowMessage(WithCause(Msg(kMsgHidUpdateFailed), sending.cause)); break;
        case HidFlashOutcome::kStopped:
            reporter.ShowMessage(
                MsgWith(kMsgHidCancelled, {std::to_string(sending.blocksSent), std::to_string(sending.blocks)}));
            break;
        // Flash has already shown this case's own message.
        case HidFlashOutcome::kTooLarge: break;
    }
    return sending.outcome;
}

}  // namespace odrik
