#include "core/device/SectorReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/app/TextIds.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceMessages.h"
#include "core/device/LinkReading.h"

namespace odrik {

namespace {

enum class RequestState { kNext, kAfterBadPage, kDone };

constexpr uint8_t kSectorComplete = 1;
constexpr uint8_t kNoSectorLeft = 0;
constexpr int kMsgRawCopyIncomplete = 2202;

// What one ReadSector request brought.
struct SectorReply {
    bool closed = false;  // a status reply came; otherwise the transfer ended (see `end`)
    SectorReadEnd end = SectorReadEnd::kStoppedSending;
    uint8_t status = 0;
    bool pageFailed = false;  // a page failed its checksum or came out of turn
};

// What the reader takes from the port at once: more than the terminal hands over in one read.
constexpr size_t kReadBufferSize = 1 << 16;

// Receives page frames into `block` (when `keepPages`) until the status reply. Every byte waiting
// is read at each wake-up, and the page frames are taken from `buffer` as they complete. The bytes
// of the unit being received form a status reply only when they are exactly one: the device sends
// nothing after it until the next request. A complete 259-byte unit with an index out of turn can
// never become the expected page, so it counts as a failed page.
SectorReply ReceiveSector(SerialLink& port, std::vector<uint8_t>& buffer, std::vector<uint8_t>& block, bool keepPages,
                          const SectorReadOptions& options) {
    size_t held = 0;  // received bytes of `buffer` not taken yet; they start a unit
    size_t expectedIndex = 0;
    SectorReply reply;
    auto lastInput = port.Now();
    for (;;) {
        if (options.cancel.stop_requested()) return {false, SectorReadEnd::kCancelled};
        const size_t count = port.ReadAvailable({buffer.data() + held, buffer.size() - held});
        if (count == 0) {
            const LinkWait wait = WaitForInputUntil(port, lastInput + options.silenceLimit, options.cancel);
            if (options.cancel.stop_requested()) return {false, SectorReadEnd::kCancelled};
            if (wait != LinkWait::kInput) return {false, SectorReadEnd::kStoppedSending};
            continue;
        }
        lastInput = port.Now();
        held += count;
        size_t taken = 0;
        for (; held - taken >= kPageFrameSize; taken += kPageFrameSize) {
            const std::span<const uint8_t, kPageFrameSize> page(buffer.data() + taken, kPageFrameSize);
            if (CheckPageFrame(page, expectedIndex)) {
                if (keepPages) block.insert(block.end(), page.begin() + 2, page.begin() + 2 + kPageDataSize);
            } else {
                reply.pageFailed = true;
            }
            ++expectedIndex;
        }
        if (const auto status = StatusReplyValue({buffer.data() + taken, held - taken})) {
            reply.closed = true;
            reply.status = *status;
            return reply;
        }
        if (taken > 0) {
            std::memmove(buffer.data(), buffer.data() + taken, held - taken);
            held -= taken;
        }
    }
}

}  // namespace

SectorReadResult ReadSectors(DeviceLink& link, Reporter& reporter, const SectorReadOptions& options,
                             const TripBlockSink& onBlock) {
    std::ofstream raw;
    if (!options.rawFilePath.empty()) {
        raw.open(options.rawFilePath, std::ios::binary | std::ios::trunc);
        if (!raw) {
            reporter.ShowMessage(MsgWith(text::kCreateFileFailed, {options.rawFilePath}));
            return {SectorReadEnd::kRawFileFailed};
        }
    }
    SectorReadResult result;
    bool rawWriteFailed = false;
    {
        auto exchange = link.BeginExchange(command::kReadSector);
        SerialLink& port = exchange.port();
        RequestState state = RequestState::kNext;
        std::vector<uint8_t> block;
        std::vector<uint8_t> buffer(kReadBufferSize);
        std::optional<SerialLink::Clock::time_point> busySince;
        while (state != RequestState::kDone) {
            if (options.cancel.stop_requested()) {
                result.end = SectorReadEnd::kCancelled;
                break;
            }
            DeviceFrame request;
            exchange.Mark(BuildReadSector(request, state == RequestState::kNext ? kSendNextSector : kSendAfterBadPage));
            if (state == RequestState::kNext) {
                block.clear();
                block.reserve(kMaxPagesPerSector * kPageDataSize);
            }
            if (!SendFrame(port, request).ok()) {
                result.end = SectorReadEnd::kStoppedSending;
                break;
            }
            const SectorReply reply = ReceiveSector(port, buffer, block, state == RequestState::kNext, options);
            if (!reply.closed) {
                result.end = reply.end;
                break;
            }
            if (reply.pageFailed) state = RequestState::kAfterBadPage;
            if (reply.status == kNoSectorLeft) {
                state = RequestState::kDone;
            } else if (reply.status == kSectorComplete && state == RequestState::kAfterBadPage) {
                ++result.sectorsSkipped;
            } else if (reply.status == kSectorComplete) {
                // Flushed block by block: a full disk is noticed at the block it cuts, not at the end.
                if (raw.is_open() &&
                    !raw.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()))
                         .flush()) {
                    rawWriteFailed = true;
                    raw.close();
                }
                ++result.blocksRead;
                if (onBlock) onBlock(std::move(block));
                block = {};
            }
            // Any other status asks for the same again, until the device has been busy for too long.
            if (reply.status == kNoSectorLeft || reply.status == kSectorComplete) {
                busySince.reset();
            } else if (!busySince) {
                busySince = port.Now();
            } else if (port.Now() - *busySince >= options.busyLimit) {
                result.end = SectorReadEnd::kStayedBusy;
                break;
            }
        }
    }
    if (raw.is_open()) {
        raw.close();
        rawWriteFailed = rawWriteFailed || raw.fail();
    }
    if (rawWriteFailed) {
        result.rawCopyFailed = true;
        reporter.ShowMessage(MsgWith(text::kWriteFileFailed, {options.rawFilePath}));
        // What was written stays, under a name that cannot pass for a whole trip file.
        std::error_code error;
        if (std::filesystem::is_regular_file(options.rawFilePath, error)) {
            const std::string kept = options.rawFilePath + ".incomplete";
            std::filesystem::rename(options.rawFilePath, kept, error);
            reporter.ShowMessage(MsgWith(kMsgRawCopyIncomplete, {error ? options.rawFilePath : kept}));
        }
    }
    if (result.end == SectorReadEnd::kStoppedSending) reporter.ShowMessage(Msg(kMsgDownloadStopped));
    if (result.end == SectorReadEnd::kStayedBusy) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(options.busyLimit).count();
        reporter.ShowMessage(MsgWith(kMsgDownloadStayedBusy, {std::to_string(seconds)}));
    }
    if (result.sectorsSkipped > 0) {
        reporter.ShowMessage(MsgWith(kMsgDownloadSectorsSkipped, {std::to_string(result.sectorsSkipped)}));
    }
    return result;
}

}  // namespace odrik
