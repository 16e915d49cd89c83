#pragma once
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>

#include "core/device/HidDevice.h"

namespace odrik {

class Reporter;

// Block addresses travel in 16 bits: a longer image would wrap them and overwrite the start of the
// device's program.
constexpr size_t kMaxHidImageBytes = 65536;
constexpr size_t kHidChunkBytes = 4096;
constexpr size_t kHidBlockBytes = 32;
constexpr int kHidSendAttempts = 3;

enum class HidFlashOutcome { kDone, kFailed, kTooLarge, kStopped };

// The blocks an image of `size` bytes is sent in.
constexpr size_t HidBlockCount(size_t size) { return (size + kHidBlockBytes - 1) / kHidBlockBytes; }

// The HID way: the image in chunks of 4096 bytes, each as 32-byte firmware block reports at their
// 16-bit addresses, every report tried up to three times and followed by one 64-byte feature read.
// Says "Update fireware complete!" (210) when done. A failure says "Can't find update fireware!"
// (211) with its cause after it: no logger on USB HID, no access to its interface, an image file
// that cannot be read or is empty, a block refused three times. An image over 65,536 bytes is
// refused with a message of its own before anything is sent. `progress` gets the blocks sent and
// the image's blocks after each block; a stop is taken before the next block and said with the
// blocks sent.
[[nodiscard]] HidFlashOutcome FlashOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                                           const std::function<void(size_t sent, size_t blocks)>& progress = {},
                                           const std::stop_token& stop = {});

}  // namespace odrik
