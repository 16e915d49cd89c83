#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace odrik::sim {

inline constexpr int kAlways = -1;  // a fault count that never runs out

// Faults the simulated logger injects on request. Counts say how many times a fault strikes;
// kAlways makes it strike every time.
struct FaultPlan {
    struct BadPage {
        size_t sector = 0;  // 0-based, in reading order
        size_t page = 0;    // 0-based within the sector
        int times = kAlways;
    };
    struct Refusal {
        uint8_t command = 0;  // an application command byte; boot commands go unanswered instead
        int times = kAlways;
        bool bootAnswered = false;  // a boot command is answered AA 55 7F (refused) in place of silence
    };

    // A firmware block (1-based) that the boot loader does not take: it answers 00 (send again),
    // says nothing, or answers another byte.
    struct FirmwareBlockFault {
        enum class Kind { Nak, Silent, Answer };
        Kind kind = Kind::Nak;
        uint32_t block = 1;
        int times = 1;
        uint8_t answer = 0;  // Answer: the byte sent
    };

    std::vector<BadPage> badPages;                 // sent with a checksum off by one
    std::vector<Refusal> refusals;                 // answered A5 03 7F CMD CK
    std::optional<uint8_t> statusValue;            // a sector transfer ends with this status instead of 1
    int statusTimes = 1;                           //   for this many transfers (each is then sent again)
    size_t statusFromSector = 0;                   //   from this sector on (0-based, in reading order)
    int clearDelayMs = 0;                          // the clear-memory answer comes this late
    bool clearNever = false;                       //   or never (and nothing is erased)
    std::optional<uint64_t> silenceAfterBytes;     // nothing more is sent after this many bytes
    std::optional<uint64_t> disconnectAfterBytes;  // the logger is unplugged after this many bytes
    std::vector<FirmwareBlockFault> firmwareFaults;
};

}  // namespace odrik::sim
