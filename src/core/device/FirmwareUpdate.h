#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/device/DeviceLink.h"
#include "core/device/ReplyDecoders.h"

namespace odrik {

class Reporter;

// The boot loader takes the image size as a 16-bit value.
constexpr size_t kMaxBootImageBytes = 65535;
constexpr size_t kBootBlockBytes = 256;

// Windows of the boot loader's answers, on the link's clock.
constexpr std::chrono::milliseconds kBootVersionsWindow{3000};
constexpr std::chrono::milliseconds kClearFlashWindow{30000};
constexpr std::chrono::milliseconds kStartFlashWindow{10000};
constexpr std::chrono::milliseconds kBlockAnswerWindow{3000};
constexpr std::chrono::milliseconds kFinalReplyWindow{3000};
// Blocks without an answer, in a row, that end the update.
constexpr int kMaxBlockTimeouts = 3;
// Times one block is sent again, in a row, before the update ends.
constexpr int kMaxBlockResends = 10;

// The boot loader's answer to 0x82: its own (software) version and the hardware version.
struct BootVersions {
    DeviceVersion software;
    DeviceVersion hardware;
};

// The update needs the logger connected (195) and in its boot loader (215): a logger in user mode
// returns to its boot loader only when it is plugged in again.
[[nodiscard]] bool CheckUpdatePreconditions(DeviceLink& link, Reporter& reporter);

// Asks the boot loader for its versions; nothing when it does not answer AA 55 82 with them.
[[nodiscard]] std::optional<BootVersions> GetBootVersions(DeviceLink& link, const std::stop_token& stop = {});

// Where an update tells how it goes, on the update's thread and never while it holds the port.
struct FirmwareUpdateSink {
    std::function<void(const std::string& line)> log;                   // the update's log, line by line
    std::function<void(uint32_t position, uint32_t maximum)> progress;  // blocks accepted of all
};

struct FirmwareUpdateResult {
    bool result = false;     // the image was read to its end after its last block
    bool confirmed = false;  // the boot loader confirmed the end of the image (AA 55 84)
    bool stopped = false;    // ended by the stop request
    uint32_t blockCount = 0;
    std::vector<uint32_t> sentBlocks;  // the number of every block written, in order (a resend repeats it)
};

// The serial way: clears the program memory, announces the size, then streams the image in blocks
// of 256 bytes with their checksums, each answered by the boot loader (01 accepted, 00 send again,
// AA 55 84 the end of the image); a block without answer is sent again, up to three time-outs in a
// row, and no block more than ten times in a row. An image read to its end without the boot
// loader's confirmation after the last block is a failure too. Every failure is logged and reported ("Failed to
// update!" for the block phase); "Update Done!" when the end is confirmed. An image that is empty or over 65,535 bytes
// is refused before anything is sent. `stop` ends it at its next step, without a message.
[[nodiscard]] FirmwareUpdateResult UpdateFirmware(DeviceLink& link, Reporter& reporter, const std::string& imagePath,
                                                  const FirmwareUpdateSink& sink = {},
                                                  const std::stop_token& stop = {});

}  // namespace odrik
