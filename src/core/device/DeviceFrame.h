#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace odrik {

// The byte frames spoken with the logger. Every multi-byte value on the wire is big-endian.
//   command frame:  5A LEN CMD params... CK          (CK: low byte of the sum of 5A..last param)
//   reply frame:    A5 LEN CODE data... CK           (CODE: CMD + 0x40, or 0x7F when refused)
//   boot frame:     55 AA BCMD PH PL XOR 03          (XOR of the first five bytes)
//   boot reply:     AA 55 BCMD data...               (no checksum)
//   page frame:     ?? INDEX 256 data bytes CK       (one page of a flash sector)
//   status reply:   A5 03 41 S CK                    (closes a sector: S 1 complete, 0 none left)

enum class FrameMode : uint32_t {
    kHid = 0,     // report ID 1 in front, report padded to 40 bytes
    kSerial = 1,  // the raw frame
};

// The buffer a frame is built in before sending, and a received reply is copied into for checking.
struct DeviceFrame {
    std::array<uint8_t, 256> data{};
    int32_t length = 0;  // bytes in use; after building, the bytes to send
    FrameMode mode = FrameMode::kSerial;

    std::span<const uint8_t> Bytes() const { return {data.data(), static_cast<size_t>(length)}; }
    void Clear() {
        data.fill(0);
        length = 0;
    }
};

// The exchange in progress on the port; kIdleCommand when none.
constexpr uint8_t kIdleCommand = 0xFF;

namespace command {
constexpr uint8_t kGetFlashNum = 0x00;
constexpr uint8_t kReadSector = 0x01;
constexpr uint8_t kClearMemory = 0x02;
constexpr uint8_t kGetMemoryInfo = 0x03;
constexpr uint8_t kSetClock = 0x04;
constexpr uint8_t kGetClock = 0x05;
constexpr uint8_t kGetHardwareVersion = 0x0C;
constexpr uint8_t kGetSoftwareVersion = 0x0D;
constexpr uint8_t kGetSerialNumber = 0x0E;
constexpr uint8_t kGetLoggedPids = 0x0F;
constexpr uint8_t kSetLoggedPids = 0x10;
constexpr uint8_t kSetAlarm = 0x11;
constexpr uint8_t kSetLed = 0x12;
constexpr uint8_t kSetResetCheckEngineLight = 0x14;
constexpr uint8_t kGetSpeed = 0x16;
constexpr uint8_t kFactoryReset = 0x17;
constexpr uint8_t kWriteFirmwareBlock = 0x1D;
}  // namespace command

namespace boot {
constexpr uint8_t kEnterUserMode = 0x80;
constexpr uint8_t kGetBootVersions = 0x82;  // also the boot loader's presence probe
constexpr uint8_t kClearFlash = 0x83;
constexpr uint8_t kStartFlash = 0x84;
}  // namespace boot

// ReadSector's parameter.
constexpr uint8_t kSendNextSector = 0x00;
constexpr uint8_t kSendAfterBadPage = 0x7F;

constexpr uint8_t kReplyRefused = 0x7F;
constexpr uint8_t kReplyCodeOffset = 0x40;
constexpr size_t kHidReportSize = 40;
constexpr size_t kBootFrameSize = 7;
constexpr size_t kBootReplyHeaderSize = 3;  // AA 55 and the boot command
constexpr size_t kPageDataSize = 256;
constexpr size_t kPageFrameSize = 259;
constexpr size_t kStatusReplySize = 5;
constexpr size_t kMaxPagesPerSector = 256;

// Builds a command frame in `frame.mode`, replacing whatever the frame held. Gives the command byte,
// which marks the port busy; gives kIdleCommand, with nothing to send, when the parameters do not
// fit a frame of that mode (38 bytes after the report ID over HID).
uint8_t BuildCommandFrame(DeviceFrame& frame, uint8_t command, std::span<const uint8_t> parameters = {});

// Builds a boot frame. Boot frames always travel raw on the serial port, whatever `frame.mode` says.
// Gives the boot command, which marks the port busy like a command byte.
uint8_t BuildBootFrame(DeviceFrame& frame, uint8_t bootCommand, uint16_t parameter = 0);

// Copies a received reply into a frame for checking (at most the frame's 256 bytes).
DeviceFrame ReceivedFrame(std::span<const uint8_t> bytes);

// A reply frame is valid when it starts with A5, announces at least a code and a checksum, holds as
// many bytes as its LEN announces, is not refused (7F) and its checksum matches. When valid, `length`
// becomes LEN, as the exchanges read it.
[[nodiscard]] bool CheckReplyFrame(DeviceFrame& reply);

// After CheckReplyFrame: LEN and the reply code.
inline uint8_t ReplyLen(const DeviceFrame& reply) { return reply.data[1]; }
inline uint8_t ReplyCode(const DeviceFrame& reply) { return reply.data[2]; }
[[nodiscard]] inline bool IsReplyWith(const DeviceFrame& reply, uint8_t len, uint8_t code) {
    return ReplyLen(reply) == len && ReplyCode(reply) == code;
}

// The bytes a reply frame needs in all, judged from what has arrived of it: its header tells.
// Gives `received.size()` when the bytes can be no reply frame at all (nothing more would help).
size_t ReplyFrameBytesNeeded(std::span<const uint8_t> received);

// AA 55 followed by the boot command.
[[nodiscard]] bool CheckBootReply(std::span<const uint8_t> received, uint8_t bootCommand);

// The checksum of a 259-byte page frame matches.
[[nodiscard]] bool PageChecksumMatches(std::span<const uint8_t, kPageFrameSize> page);
// The checksum matches and the page carries the expected index.
[[nodiscard]] bool CheckPageFrame(std::span<const uint8_t, kPageFrameSize> page, size_t expectedIndex);

// The S byte of a status reply A5 03 41 S CK (checksum checked), nothing when the bytes are none.
[[nodiscard]] std::optional<uint8_t> StatusReplyValue(std::span<const uint8_t> received);

}  // namespace odrik
