/*
 * Turns each logger request into the bytes it sends. Most builders pass a command byte and its
 * parameters to BuildCommandFrame, the four boot requests go through BuildBootFrame, and the
 * firmware data block comes back as a plain vector. Each frame builder writes into the caller's
 * DeviceFrame and returns the byte the frame builder gave, ready for DeviceLink::BeginExchange. A
 * builder that rejects its input clears the frame and returns kIdleCommand, which Transact turns
 * into EINVAL without touching the port.
 */
#include "core/device/CommandBuilders.h"

#include <algorithm>
#include <numeric>

namespace odrik {

namespace {

// Has static storage, so the one-byte span built from its address stays valid.
constexpr uint8_t kAllPids = 0xFF;
constexpr size_t kFirmwareBlockBytes = 32;
constexpr size_t kFirmwareDataBlockBytes = 256;

// The flag's address lives only for this call, which is enough because BuildCommandFrame copies
// the parameters into the frame before returning.
uint8_t BuildFlagCommand(DeviceFrame& frame, uint8_t command, bool on) {
    const uint8_t flag = on ? 1 : 0;
    return BuildCommandFrame(frame, command, {&flag, 1});
}

}  // namespace

uint8_t BuildGetFlashNum(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetFlashNum); }

uint8_t BuildReadSector(DeviceFrame& frame, uint8_t request) {
    return BuildCommandFrame(frame, command::kReadSector, {&request, 1});
}

uint8_t BuildClearMemory(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kClearMemory); }

uint8_t BuildGetMemoryInfo(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetMemoryInfo); }

// The wire order runs from second to year, one BCD byte each.
uint8_t BuildSetClock(DeviceFrame& frame, const DeviceClock& clock) {
    const unsigned values[] = {clock.second, clock.minute, clock.hour, clock.weekday,
                               clock.day,    clock.month,  clock.year};
    uint8_t parameters[7];
    for (size_t i = 0; i < 7; ++i) {
        const auto bcd = EncodeBcd(values[i]);
        // One field out of range abandons the whole frame, so a partly encoded clock is never
        // sent.
        if (!bcd) {
            frame.Clear();
            return kIdleCommand;
        }
        parameters[i] = *bcd;
    }
    return BuildCommandFrame(frame, command::kSetClock, parameters);
}

uint8_t BuildGetClock(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetClock); }

uint8_t BuildGetHardwareVersion(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetHardwareVersion); }

uint8_t BuildGetSoftwareVersion(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetSoftwareVersion); }

uint8_t BuildGetSerialNumber(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetSerialNumber); }

uint8_t BuildGetLoggedPids(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetLoggedPids); }

// With all set, the list is ignored. Otherwise, for example, five PIDs give six parameters: the
// count 5, then the five numbers. The count byte always says how many numbers follow after the
// cut.
uint8_t BuildSetLoggedPids(DeviceFrame& frame, const LoggedPids& pids) {
    if (pids.all) return BuildCommandFrame(frame, command::kSetLoggedPids, {&kAllPids, 1});
    const size_t count = std::min(pids.pids.size(), kMaxLoggedPids);
    std::vector<uint8_t> parameters;
    parameters.reserve(count + 1);
    parameters.push_back(static_cast<uint8_t>(count));
    parameters.insert(parameters.end(), pids.pids.begin(), pids.pids.begin() + static_cast<std::ptrdiff_t>(count));
    return BuildCommandFrame(frame, command::kSetLoggedPids, parameters);
}

uint8_t BuildSetAlarm(DeviceFrame& frame, bool on) { return BuildFlagCommand(frame, command::kSetAlarm, on); }

uint8_t BuildSetLed(DeviceFrame& frame, bool on) { return BuildFlagCommand(frame, command::kSetLed, on); }

uint8_t BuildSetResetCheckEngineLight(DeviceFrame& frame, bool on) {
    return BuildFlagCommand(frame, command::kSetResetCheckEngineLight, on);
}

uint8_t BuildGetSpeed(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kGetSpeed); }

uint8_t BuildFactoryReset(DeviceFrame& frame) { return BuildCommandFrame(frame, command::kFactoryReset); }

uint8_t BuildWriteFirmwareBlock(DeviceFrame& frame, uint16_t address, std::span<const uint8_t> imageBytes) {
    if (imageBytes.size() > kFirmwareBlockBytes) {
        frame.Clear();
        return kIdleCommand;
    }
    // The address goes first, high byte first: 0x1234 gives 12 34. The full 34-byte array is
    // always passed, which makes a 38-byte frame, exactly the HID capacity. A 20-byte slice is
    // therefore followed by 12 zero bytes.
    uint8_t parameters[2 + kFirmwareBlockBytes] = {static_cast<uint8_t>(address >> 8),
                                                   static_cast<uint8_t>(address & 0xFF)};
    std::copy(imageBytes.begin(), imageBytes.end(), parameters + 2);
    return BuildCommandFrame(frame, command::kWriteFirmwareBlock, parameters);
}

uint8_t BuildEnterUserMode(DeviceFrame& frame) { return BuildBootFrame(frame, boot::kEnterUserMode); }

uint8_t BuildGetBootVersions(DeviceFrame& frame) { return BuildBootFrame(frame, boot::kGetBootVersions); }

uint8_t BuildClearFlash(DeviceFrame& frame) { return BuildBootFrame(frame, boot::kClearFlash); }

uint8_t BuildStartFlash(DeviceFrame& frame, uint16_t imageSize) {
    // The size travels as the boot frame's two parameter bytes, high byte first.
    return BuildBootFrame(frame, boot::kStartFlash, imageSize);
}

std::vector<uint8_t> BuildFirmwareDataBlock(std::span<const uint8_t> imageBytes) {
    if (imageBytes.size() > kFirmwareDataBlockBytes) return {};
    std::vector<uint8_t> block(imageBytes.begin(), imageBytes.end());
    // The check byte is the plain sum cut to eight bits: 0xF0 and 0x20 sum to 0x110 and append
    // 0x10. An empty span gives a one-byte block holding 0.
    block.push_back(static_cast<uint8_t>(std::accumulate(imageBytes.begin(), imageBytes.end(), 0u)));
    return block;
}

}  // namespace odrik
