#include "core/device/FirmwareUpdate.h"

#include <cstdio>
#include <fstream>

#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceMessages.h"
#include "core/device/LinkReading.h"

namespace odrik {
namespace {

constexpr size_t kBootVersionsReplySize = 7;  // AA 55 82 SWmaj SWmin HWmaj HWmin
constexpr uint8_t kBlockResend = 0x00;
constexpr uint8_t kBlockAccepted = 0x01;
constexpr uint8_t kFinalReplyStart = 0xAA;
constexpr size_t kFinalReplyRestMax = 6;
// A read of the image that fails is tried again this often before the update gives up.
constexpr int kImageReadAttempts = 3;

std::string Number(uint64_t value) { return std::to_string(value); }

std::string HexByte(uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%.2X", value);
    return text;
}

// What the boot loader answered a block with: its answer byte, or nothing within the window.
std::optional<uint8_t> AwaitBlockAnswer(SerialLink& port, const std::stop_token& stop) {
    const std::vector<uint8_t> answer = WaitReply(port, kBlockAnswerWindow, 1, stop);
    if (answer.empty()) return std::nullopt;
    return answer[0];
}

// One run of the serial update; the steps in order, each ending early on the stop request.
class SerialUpdate {
public:
    SerialUpdate(DeviceLink& link, Reporter& reporter, const FirmwareUpdateSink& sink, const std::stop_token& stop)
        : link_(link), reporter_(reporter), sink_(sink), stop_(stop) {}

    FirmwareUpdateResult Run(const std::string& imagePath) {
        if (!OpenImage(imagePath) || Stopped() ||
            !BootCommand(BuildClearFlash, boot::kClearFlash, kClearFlashWindow, kMsgUpdateClearing,
                         kMsgUpdateFlashCleared, kMsgUpdateClearFailed)) {
            return done_;
        }
        const auto startFlash = [this](DeviceFrame& frame) {
            return BuildStartFlash(frame, static_cast<uint16_t>(size_));
        };
        if (Stopped() || !BootCommand(startFlash, boot::kStartFlash, kStartFlashWindow, 0, kMsgUpdateFlashStarted,
                                      kMsgUpdateStartFailed)) {
            return done_;
        }
        Progress(0);
        SendBlocks();
        return done_;
    }

private:
    bool Stopped() {
        if (stop_.stop_requested()) done_.stopped = true;
        return done_.stopped;
    }

    void Log(const std::string& line) {
        if (sink_.log) sink_.log(line);
    }

    void Progress(uint32_t position) {
        if (sink_.progress) sink_.progress(position, done_.blockCount);
    }

    // A failure that ends the update: logged and said.
    void Fail(const std::string& line, const std::string& message) {
        Log(line);
        reporter_.ShowMessage(message);
    }

    bool OpenImage(const std::string& imagePath) {
        image_.open(imagePath, std::ios::binary);
        if (!image_) {
            Fail(Msg(kMsgUpdateOpenFailed), Msg(kMsgUpdateOpenFailed));
            return false;
        }
        image_.seekg(0, std::ios::end);
        size_ = static_cast<uint64_t>(image_.tellg());
        image_.seekg(0);
        done_.blockCount = static_cast<uint32_t>((size_ + kBootBlockBytes - 1) / kBootBlockBytes);
        Log(MsgWith(kMsgUpdateImageLength, {Number(size_), Number(done_.blockCount)}));
        if (size_ > kMaxBootImageBytes) {
            Fail(MsgWith(kMsgUpdateTooLarge, {Number(size_)}), MsgWith(kMsgUpdateTooLarge, {Number(size_)}));
            return false;
        }
        // The boot loader would erase the program and take nothing in its place.
        if (size_ == 0) {
            Fail(Msg(kMsgUpdateEmptyImage), Msg(kMsgUpdateEmptyImage));
            return false;
        }
        return true;
    }

    // A boot command answered by AA 55 and the command within `window`; the port is marked busy
    // meanwhile. The lines and messages come after the port is free again.
    bool BootCommand(const std::function<uint8_t(DeviceFrame&)>& build, uint8_t command,
                     std::chrono::milliseconds window, int waitLine, int doneLine, int failedLine) {
        if (waitLine != 0) Log(Msg(waitLine));
        bool answered = false;
        {
            DeviceFrame request;
            auto exchange = link_.BeginExchange(build(request));
            answered = SendFrame(exchange.port(), request).ok() &&
                       CheckBootReply(ReceiveBootReply(exchange.port(), window, kBootReplyHeaderSize, stop_), command);
        }
        if (answered) {
            Log(Msg(doneLine));
            return true;
        }
        if (!Stopped()) Fail(Msg(failedLine), Msg(failedLine));
        return false;
    }

    // Up to 256 bytes of the image; an empty block at its end, nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> ReadBlock() {
        std::vector<uint8_t> block(kBootBlockBytes, 0);
        for (int attempt = 0; attempt < kImageReadAttempts; ++attempt) {
            image_.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
            if (!image_.bad()) {
                block.resize(static_cast<size_t>(image_.gcount()));
                image_.clear(image_.rdstate() & ~std::ios::failbit & ~std::ios::eofbit);
                return block;
            }
            image_.clear();
        }
        return std::nullopt;
    }

    // The block's bytes and its checksum, and the boot loader's answer. The port is held for the
    // round, so that nothing else talks to the boot loader between a block and its answer; the
    // port counts as idle while blocks are sent.
    std::optional<uint8_t> SendBlock(const std::vector<uint8_t>& wire, uint32_t number) {
        auto lock = link_.LockPort();
        SerialLink& port = link_.port();
        DiscardInput(port);
        done_.sentBlocks.push_back(number);
        if (!port.Write(wire).ok()) return std::nullopt;
        return AwaitBlockAnswer(port, stop_);
    }

    // The rest of the end confirmation after its first byte AA.
    bool FinalReplyConfirms() {
        std::vector<uint8_t> reply = {kFinalReplyStart};
        {
            auto lock = link_.LockPort();
            const auto rest = ReceiveUnit(
                link_.port(), kFinalReplyWindow, [](std::span<const uint8_t>) { return kBootReplyHeaderSize - 1; },
                kFinalReplyRestMax, stop_);
            reply.insert(reply.end(), rest.begin(), rest.end());
        }
        return CheckBootReply(reply, boot::kStartFlash);
    }

    void SendBlocks() {
        uint32_t number = 1;
        int timeouts = 0;
        while (!Stopped()) {
            const auto block = ReadBlock();
            if (!block) return Fail(Msg(kMsgUpdateReadFailed), Msg(kMsgUpdateFailed));
            if (block->empty()) {
                Log(Msg(kMsgUpdateImageRead));
                done_.result = true;
                // Reading the whole file is no success unless the boot loader confirmed the image.
                if (!done_.confirmed) {
                    const std::string why =
                        MsgWith(kMsgUpdateUnconfirmed, {Number(number - 1), Number(done_.blockCount)});
                    Fail(why, Msg(kMsgUpdateFailed) + " " + why);
                }
                return;
            }
            const std::vector<uint8_t> wire = BuildFirmwareDataBlock(*block);
            // A boot loader that never takes the block would otherwise keep the update going for ever.
            for (int resends = 0;; ++resends) {
                if (resends > kMaxBlockResends) {
                    const std::string why = MsgWith(kMsgUpdateBlockRefused, {Number(number), Number(kMaxBlockResends)});
                    return Fail(why, Msg(kMsgUpdateFailed) + " " + why);
                }
                const std::optional<uint8_t> answer = SendBlock(wire, number);
                if (Stopped()) return;
                if (!answer) {
                    Log(MsgWith(kMsgUpdateNoReply, {Number(number)}));
                    if (++timeouts >= kMaxBlockTimeouts) return reporter_.ShowMessage(Msg(kMsgUpdateFailed));
                    continue;
                }
                timeouts = 0;
                if (*answer == kBlockResend) {
                    Log(MsgWith(kMsgUpdateBlockResend, {Number(number)}));
                    continue;
                }
                if (*answer == kBlockAccepted) {
                    Log(MsgWith(kMsgUpdateBlockSent, {Number(number)}));
                    Progress(number);
                    ++number;
                } else if (*answer == kFinalReplyStart) {
                    FinalReply(number);
                } else {
                    return Fail(MsgWith(kMsgUpdateAbnormal, {HexByte(*answer), Number(number)}), Msg(kMsgUpdateFailed));
                }
                break;
            }
        }
    }

    // After the last block the boot loader confirms the whole image in place of 01; earlier it is no
    // confirmation, and the update goes on with the next block of the file either way.
    void FinalReply(uint32_t number) {
        const bool confirms = FinalReplyConfirms();
        if (Stopped()) return;
        if (number == done_.blockCount && confirms) {
            done_.confirmed = true;
            Log(Msg(kMsgUpdateDone));
            Progress(number);
            reporter_.ShowMessage(Msg(kMsgUpdateDone));
        } else if (number != done_.blockCount) {
            Log(MsgWith(kMsgUpdateNoEnd, {Number(done_.blockCount), Number(number)}));
        }
    }

    DeviceLink& link_;
    Reporter& reporter_;
    const FirmwareUpdateSink& sink_;
    const std::stop_token& stop_;
    std::ifstream image_;
    uint64_t size_ = 0;
    FirmwareUpdateResult done_;
};

}  // namespace

bool CheckUpdatePreconditions(DeviceLink& link, Reporter& reporter) {
    if (!link.isConnected()) {
        reporter.ShowMessage(MsgOr(kMsgDeviceDisconnected, "Device disconnected!"));
        return false;
    }
    if (!link.inBootMode()) {
        reporter.ShowMessage(Msg(kMsgInUserMode));
        return false;
    }
    return true;
}

std::optional<BootVersions> GetBootVersions(DeviceLink& link, const std::stop_token& stop) {
    DeviceFrame request;
    auto exchange = link.BeginExchange(BuildGetBootVersions(request));
    if (!SendFrame(exchange.port(), request).ok()) return std::nullopt;
    const auto reply = ReceiveBootReply(exchange.port(), kBootVersionsWindow, kBootVersionsReplySize, stop);
    if (reply.size() < kBootVersionsReplySize || !CheckBootReply(reply, boot::kGetBootVersions)) return std::nullopt;
    return BootVersions{{reply[3], reply[4]}, {reply[5], reply[6]}};
}

FirmwareUpdateResult UpdateFirmware(DeviceLink& link, Reporter& reporter, const std::string& imagePath,
                                    const FirmwareUpdateSink& sink, const std::stop_token& stop) {
    return SerialUpdate(link, reporter, sink, stop).Run(imagePath);
}

}  // namespace odrik
