#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/device/DeviceFrame.h"
#include "core/device/ReplyDecoders.h"

namespace odrik {

// One builder per command of the logger. Each fills `frame` in its mode and gives the byte that
// marks the port busy (kIdleCommand when nothing could be built; see BuildCommandFrame).

uint8_t BuildGetFlashNum(DeviceFrame& frame);
// `request`: kSendNextSector, or kSendAfterBadPage once a page of the download failed its check.
uint8_t BuildReadSector(DeviceFrame& frame, uint8_t request);
uint8_t BuildClearMemory(DeviceFrame& frame);
uint8_t BuildGetMemoryInfo(DeviceFrame& frame);
// Nothing is built for a clock value that two BCD digits cannot hold.
uint8_t BuildSetClock(DeviceFrame& frame, const DeviceClock& clock);
uint8_t BuildGetClock(DeviceFrame& frame);
uint8_t BuildGetHardwareVersion(DeviceFrame& frame);
uint8_t BuildGetSoftwareVersion(DeviceFrame& frame);
uint8_t BuildGetSerialNumber(DeviceFrame& frame);
uint8_t BuildGetLoggedPids(DeviceFrame& frame);
// All PIDs: the single byte FF; otherwise the count and at most kMaxLoggedPids numbers.
uint8_t BuildSetLoggedPids(DeviceFrame& frame, const LoggedPids& pids);
// The flag commands send 1 for any request to switch on.
uint8_t BuildSetAlarm(DeviceFrame& frame, bool on);
uint8_t BuildSetLed(DeviceFrame& frame, bool on);
uint8_t BuildSetResetCheckEngineLight(DeviceFrame& frame, bool on);
uint8_t BuildGetSpeed(DeviceFrame& frame);
uint8_t BuildFactoryReset(DeviceFrame& frame);
// 32 image bytes from `address`; fewer are padded with zeros, more do not fit (nothing is built).
uint8_t BuildWriteFirmwareBlock(DeviceFrame& frame, uint16_t address, std::span<const uint8_t> imageBytes);

uint8_t BuildEnterUserMode(DeviceFrame& frame);
uint8_t BuildGetBootVersions(DeviceFrame& frame);  // the boot loader's probe
uint8_t BuildClearFlash(DeviceFrame& frame);
uint8_t BuildStartFlash(DeviceFrame& frame, uint16_t imageSize);

// A firmware data block for the boot loader: up to 256 image bytes and the low byte of their sum.
// Empty when more than 256 bytes are given.
std::vector<uint8_t> BuildFirmwareDataBlock(std::span<const uint8_t> imageBytes);

}  // namespace odrik
