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

// The HID way: the image in chunks of 4096 bytes, each as 32-byte firmware block reports at their
// 16-bit addresses, every report tried up to three times and followed by one 64-byte feature read.
// Says "Update fireware complete!" (210) when done, "Can't find update fireware!" (211) when it
// failed (no device, a file that cannot be read, an empty one, a report refused three times), and
// refuses an image over 65,536 bytes with a message of its own before anything is sent.
// `progress` gets the bytes sent and the image's size.
HidFlashOutcome FlashOverHid(HidDevice& hid, Reporter& reporter, const std::string& imagePath,
                             const std::function<void(size_t sent, size_t size)>& progress = {},
                             const std::stop_token& stop = {});

}  // namespace odrik
