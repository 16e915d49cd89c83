#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/device/DeviceLink.h"

namespace odrik {

class Reporter;

struct SectorReadOptions {
    // Not empty: every block read is also appended to this file, created anew (service mode).
    std::string rawFilePath;
    // A transfer that receives nothing for this long ends as incomplete.
    std::chrono::milliseconds silenceLimit{10000};
    // A logger that answers a sector with a status other than "complete" or "none left" is asked
    // again, but for this long in a row at most.
    std::chrono::milliseconds busyLimit{10000};
    // The user's Cancel.
    std::stop_token cancel;
};

enum class SectorReadEnd {
    kNoSectorLeft,    // the device said so: every sector was asked for
    kCancelled,       // the user cancelled
    kStoppedSending,  // nothing for silenceLimit, or the port was lost
    kRawFileFailed,   // the raw file could not be created; nothing was asked for
    kStayedBusy,      // the device answered "busy" (any status but 0 and 1) for busyLimit in a row
};

struct SectorReadResult {
    SectorReadEnd end = SectorReadEnd::kNoSectorLeft;
    int blocksRead = 0;
    // Sectors dropped because a page of theirs or of an earlier sector failed its check.
    int sectorsSkipped = 0;
    // The raw copy could not be written whole (a full disk): the trips read are kept all the same.
    bool rawCopyFailed = false;

    [[nodiscard]] bool Complete() const { return end == SectorReadEnd::kNoSectorLeft && sectorsSkipped == 0; }
};

// Gets each complete sector as one trip block of (pages x 256) bytes, in arrival order.
using TripBlockSink = std::function<void(std::vector<uint8_t> block)>;

// The download's reader: asks the device for its sectors one by one until it says none is left.
// Each sector arrives as page frames closed by a status reply. Once a page fails its check (its
// checksum, or an index out of turn), that sector and every later one is dropped and each later
// request says so (ReadSector 7F), as the device expects; the result then counts the sectors
// skipped, and the user is told that the download is incomplete. A transfer that stops sending
// ends after `silenceLimit`, and one that keeps answering another status after `busyLimit`, both
// reported. The port is held for the whole transfer.
[[nodiscard]] SectorReadResult ReadSectors(DeviceLink& link, Reporter& reporter, const SectorReadOptions& options,
                                           const TripBlockSink& onBlock);

}  // namespace odrik
