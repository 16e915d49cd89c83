/*
 * Turns request bytes into queued answer frames for a simulated logger and applies a fault plan
 * along the way. Receive buffers input and, by mode, takes boot requests, firmware blocks or
 * command requests, handing each to HandleBoot, ReceiveFirmware or HandleCommand. These change the
 * shared LoggerState, report changes through the hooks and queue frames with Send. TakeDueOutput
 * hands the queued frames out in order once due, cutting them for silence and disconnect faults.
 * Faults are counted down as they strike: a positive count wears off, a negative one never does.
 */
#include "LoggerEngine.h"

#include <algorithm>
#include <ctime>

#include "DeviceTime.h"

namespace odrik::sim {
namespace {

namespace Command {
constexpr uint8_t GetFlashNum = 0x00;
constexpr uint8_t ReadSector = 0x01;
constexpr uint8_t ClearMemory = 0x02;
constexpr uint8_t GetMemoryInfo = 0x03;
constexpr uint8_t SetClock = 0x04;
constexpr uint8_t GetClock = 0x05;
constexpr uint8_t GetHardwareVersion = 0x0C;
constexpr uint8_t GetSoftwareVersion = 0x0D;
constexpr uint8_t GetSerialNumber = 0x0E;
constexpr uint8_t GetLoggedPids = 0x0F;
constexpr uint8_t SetLoggedPids = 0x10;
constexpr uint8_t SetAlarm = 0x11;
constexpr uint8_t SetLed = 0x12;
constexpr uint8_t SetResetCheckEngineLight = 0x14;
constexpr uint8_t GetSpeed = 0x16;
constexpr uint8_t FactoryReset = 0x17;
}  // namespace Command

namespace BootCommand {
constexpr uint8_t EnterUserMode = 0x80;
constexpr uint8_t GetBootVersions = 0x82;
constexpr uint8_t ClearFlash = 0x83;
constexpr uint8_t StartFlash = 0x84;
}  // namespace BootCommand

constexpr uint8_t kAllPids = 0xFF;
constexpr uint8_t kSectorComplete = 1;
constexpr uint8_t kNoFurtherSector = 0;
constexpr uint8_t kBlockAccepted = 0x01;
// In place of the command byte of a boot reply: the boot loader refused the command.
constexpr uint8_t kBootRefused = 0x7F;
constexpr uint8_t kBlockResend = 0x00;
// Firmware arrives in blocks of this many bytes, each followed by one checksum byte; the last
// block holds whatever remains of the image.
constexpr size_t kFirmwareBlockSize = 256;
// A request that stops arriving for this long is given up; the next byte starts afresh.
constexpr int64_t kInterByteTimeoutMs = 1000;

uint8_t Flag(bool value) { return value ? 1 : 0; }

}  // namespace

LoggerEngine::LoggerEngine(LoggerState& state, FaultPlan faults, Mode startMode, Hooks hooks)
    : state_(state), faults_(std::move(faults)), hooks_(std::move(hooks)), mode_(startMode) {
    if (!hooks_.utcSeconds) {
        hooks_.utcSeconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
    }
}

void LoggerEngine::Receive(const uint8_t* bytes, size_t count, int64_t nowMs) {
    // A partial request older than the inter-byte timeout is dropped before the new bytes are
    // appended.
    if (!input_.empty() && nowMs - lastInputMs_ > kInterByteTimeoutMs) {
        input_.clear();
    }
    lastInputMs_ = nowMs;
    input_.insert(input_.end(), bytes, bytes + count);
    // The mode is checked again on each pass, so bytes after EnterUserMode in the same chunk are
    // read as command frames, and bytes after StartFlash as firmware.
    for (;;) {
        if (mode_ == Mode::BootLoader && receivingImage_) {
            // For a 600-byte image the blocks are 256, 256 and 88 bytes, so 257, 257 and 89 bytes
            // must be buffered in turn.
            const size_t blockSize = std::min(kFirmwareBlockSize, imageSize_ - image_.size());
            if (input_.size() < blockSize + 1) {
                return;
            }
            ReceiveFirmware();
        } else if (mode_ == Mode::BootLoader) {
            BootRequest request;
            if (!TakeBootRequest(input_, request)) {
                return;
            }
            HandleBoot(request);
        } else {
            CommandRequest request;
            if (!TakeCommandRequest(input_, request)) {
                return;
            }
            HandleCommand(request, nowMs);
        }
    }
}

std::vector<Frame> LoggerEngine::TakeDueOutput(int64_t nowMs) {
    std::vector<Frame> frames;
    // Frames leave strictly in queue order: a held-back frame, such as a delayed ClearMemory
    // answer, keeps everything behind it waiting. Nothing leaves once a disconnect is due.
    while (!output_.empty() && output_.front().dueMs <= nowMs && !disconnectDue_) {
        Frame frame = std::move(output_.front().frame);
        output_.pop_front();
        if (faults_.silenceAfterBytes) {
            // With a limit of 100, 90 bytes already out and a 20-byte frame, room is 10 and the
            // frame is cut to 10 bytes; later frames are cut to nothing and dropped, though still
            // taken from the queue.
            const uint64_t room = *faults_.silenceAfterBytes - std::min(bytesOut_, *faults_.silenceAfterBytes);
            frame.resize(std::min<uint64_t>(frame.size(), room));
        }
        // Reaching the limit exactly also disconnects. With a limit of 50, 40 bytes out and a
        // 20-byte frame, the frame is cut to 10 bytes, the fault is cleared so it strikes once,
        // and the rest of the queue is thrown away.
        if (faults_.disconnectAfterBytes && bytesOut_ + frame.size() >= *faults_.disconnectAfterBytes) {
            frame.resize(*faults_.disconnectAfterBytes - std::min(bytesOut_, *faults_.disconnectAfterBytes));
            faults_.disconnectAfterBytes.reset();
            disconnectDue_ = true;
            output_.clear();
        }
        bytesOut_ += frame.size();
        if (!frame.empty()) {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

int64_t LoggerEngine::NextDueMs() const { return output_.empty() ? -1 : output_.front().dueMs; }

// The byte count and fault plan are kept, so a silence limit goes on counting across replugs and a
// spent disconnect fault stays spent.
void LoggerEngine::Replug() {
    mode_ = Mode::BootLoader;
    input_.clear();
    output_.clear();
    disconnectDue_ = false;
    readCursor_ = 0;
    receivingImage_ = false;
}

void LoggerEngine::HandleCommand(const CommandRequest& request, int64_t nowMs) {
    const uint8_t command = request.command;
    const std::vector<uint8_t>& parameters = request.parameters;
    LoggerSettings& settings = state_.settings;
    // A download reads the sectors from the first one on; any other request ends it.
    if (command != Command::ReadSector) {
        readCursor_ = 0;
    }
    if (TakeRefusal(command)) {
        Send(RefusedReply(command));
        return;
    }
    switch (command) {
        case Command::GetFlashNum: Send(ReplyFrame(command, {static_cast<uint8_t>(state_.sectors.size())})); return;
        case Command::ReadSector:
            // The parameter must be present, but its value is not used; the sector sent depends
            // only on readCursor_.
            if (parameters.empty()) {
                break;
            }
            SendSector();
            return;
        case Command::ClearMemory:
            // With clearNever the request is swallowed: no answer, and the flash stays as it is.
            if (faults_.clearNever) {
                return;
            }
            // The flash is cleared and reported at once; only the answer waits clearDelayMs.
            state_.sectors.clear();
            Changed(StateChange::Flash);
            Send(ReplyFrame(command, {}), nowMs + faults_.clearDelayMs);
            return;
        case Command::GetMemoryInfo: {
            const size_t used = state_.sectors.size();
            // Free space is capacity less used, floored at zero: 130 used of 128 gives 0.
            const size_t free = settings.capacitySectors - std::min(used, settings.capacitySectors);
            Send(ReplyFrame(command, {static_cast<uint8_t>(used), static_cast<uint8_t>(free)}));
            return;
        }
        case Command::SetClock: {
            if (parameters.size() < 7) {
                break;
            }
            // Parameters are BCD: second, minute, hour, an unread byte, day, month and the year
            // after 2000, the layout GetClock sends with the weekday in the unread place.
            const DeviceTime time{2000 + FromBcd(parameters[6]), FromBcd(parameters[5]), FromBcd(parameters[4]),
                                  FromBcd(parameters[2]),        FromBcd(parameters[1]), FromBcd(parameters[0])};
            if (!IsValid(time)) {
                break;
            }
            // Only the offset is stored, so the device clock keeps running: setting 10:00:00 while
            // the computer reads 08:00:00 the same day stores 7200.
            settings.clockOffsetSeconds = ToEpochSeconds(time) - hooks_.utcSeconds();
            Changed(StateChange::Settings);
            Send(ReplyFrame(command, {}));
            return;
        }
        case Command::GetClock: {
            const DeviceTime now = FromEpochSeconds(hooks_.utcSeconds() + settings.clockOffsetSeconds);
            Send(ReplyFrame(command,
                            {ToBcd(now.second), ToBcd(now.minute), ToBcd(now.hour), static_cast<uint8_t>(Weekday(now)),
                             ToBcd(now.day), ToBcd(now.month), ToBcd(now.year % 100)}));
            return;
        }
        case Command::GetHardwareVersion:
            Send(ReplyFrame(command, {settings.hardware.major, settings.hardware.minor}));
            return;
        case Command::GetSoftwareVersion:
            Send(ReplyFrame(command, {settings.software.major, settings.software.minor}));
            return;
        case Command::GetSerialNumber:
            Send(ReplyFrame(command, std::vector<uint8_t>(settings.serialNumber.begin(), settings.serialNumber.end())));
            return;
        case Command::GetLoggedPids: {
            std::vector<uint8_t> data = {kAllPids};
            if (!settings.logsAllPids) {
                data = {static_cast<uint8_t>(settings.loggedPids.size())};
                data.insert(data.end(), settings.loggedPids.begin(), settings.loggedPids.end());
            }
            Send(ReplyFrame(command, data));
            return;
        }
        case Command::SetLoggedPids: {
            // Either exactly the all-PIDs byte, or a count of at most 100 followed by exactly that
            // many PIDs: [2, a, b] sets two, [0] sets an empty list, and a count that disagrees
            // with the length is refused.
            const bool all = parameters.size() == 1 && parameters[0] == kAllPids;
            const bool list =
                !parameters.empty() && parameters[0] + 1u == parameters.size() && parameters[0] <= kMaxLoggedPids;
            if (!all && !list) {
                break;
            }
            settings.logsAllPids = all;
            settings.loggedPids =
                all ? std::vector<uint8_t>{} : std::vector<uint8_t>(parameters.begin() + 1, parameters.end());
            Changed(StateChange::Settings);
            Send(ReplyFrame(command, {}));
            return;
        }
        case Command::SetAlarm:
        case Command::SetLed:
        case Command::SetResetCheckEngineLight: {
            if (parameters.empty()) {
                break;
            }
            bool& flag = command == Command::SetAlarm ? settings.alarm
                         : command == Command::SetLed ? settings.led
                                                      : settings.resetCheckEngineLight;
            flag = parameters[0] != 0;
            Changed(StateChange::Settings);
            Send(ReplyFrame(command, {}));
            return;
        }
        case Command::GetSpeed:
            // Seven bytes: the LED, alarm and check-engine flags as 0 or 1, and the configured
            // speed value last.
            Send(ReplyFrame(command, {0x00, Flag(settings.led), Flag(settings.alarm),
                                      Flag(settings.resetCheckEngineLight), 0x00, 0x00, settings.speedValue}));
            return;
        case Command::FactoryReset:
            ApplyFactoryReset(settings);
            Changed(StateChange::Settings);
            Send(ReplyFrame(command, {}));
            return;
        default: break;
    }
    // Unknown commands, commands this link does not carry (firmware blocks travel over HID) and
    // requests with missing or impossible parameters.
    Send(RefusedReply(command));
}

void LoggerEngine::HandleBoot(const BootRequest& request) {
    // A boot refusal either answers with the refusal byte in place of the command or stays silent,
    // as the plan says.
    if (const FaultPlan::Refusal* refusal = TakeRefusal(request.command)) {
        if (refusal->bootAnswered) Send(BootReply(kBootRefused));
        return;
    }
    const LoggerSettings& settings = state_.settings;
    switch (request.command) {
        case BootCommand::EnterUserMode:
            // The reply is queued before the mode changes; later requests are read as commands.
            Send(BootReply(request.command));
            mode_ = Mode::Application;
            readCursor_ = 0;
            return;
        case BootCommand::GetBootVersions:
            Send(BootReply(request.command, {settings.bootLoader.major, settings.bootLoader.minor,
                                             settings.hardware.major, settings.hardware.minor}));
            return;
        case BootCommand::ClearFlash:
            receivingImage_ = false;
            state_.firmware.clear();
            Changed(StateChange::Firmware);
            Send(BootReply(request.command));
            return;
        case BootCommand::StartFlash:
            // The parameter is the image size, and zero starts no reception. Stored firmware is
            // kept until a whole new image arrives.
            receivingImage_ = request.parameter > 0;
            imageSize_ = request.parameter;
            image_.clear();
            blockNumber_ = 1;
            Send(BootReply(request.command));
            return;
        default: return;  // the boot loader ignores what it does not know
    }
}

void LoggerEngine::ReceiveFirmware() {
    const size_t blockSize = std::min(kFirmwareBlockSize, imageSize_ - image_.size());
    const uint8_t checksum = Sum8(input_.data(), blockSize);
    // The fault is taken, and counted, before the checksum verdict, so it is used up even on a
    // block that was bad anyway.
    const FaultPlan::FirmwareBlockFault* fault = TakeFirmwareFault();
    if (fault != nullptr || checksum != input_[blockSize]) {
        // blockNumber_ stays, so the resent block has the same number and a fault with count left
        // strikes again. A Nak fault or bad checksum asks for a resend, an Answer fault sends its
        // own byte, any other kind sends nothing.
        input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(blockSize + 1));
        using Kind = FaultPlan::FirmwareBlockFault::Kind;
        if (fault == nullptr || fault->kind == Kind::Nak) {
            Send({kBlockResend});
        } else if (fault->kind == Kind::Answer) {
            Send({fault->answer});
        }
        return;
    }
    image_.insert(image_.end(), input_.begin(), input_.begin() + static_cast<ptrdiff_t>(blockSize));
    input_.erase(input_.begin(), input_.begin() + static_cast<ptrdiff_t>(blockSize + 1));
    ++blockNumber_;
    if (image_.size() < imageSize_) {
        Send({kBlockAccepted});
        return;
    }
    // Only a complete image replaces the stored firmware.
    receivingImage_ = false;
    state_.firmware = image_;
    Changed(StateChange::Firmware);
    Send(BootReply(BootCommand::StartFlash));
}

void LoggerEngine::SendSector() {
    // Past the last sector the answer is no further sector and the cursor returns to the first, so
    // the next ReadSector starts over; with no sectors this is the first answer.
    if (readCursor_ >= state_.sectors.size()) {
        readCursor_ = 0;
        Send(ReplyFrame(Command::ReadSector, {kNoFurtherSector}));
        return;
    }
    const Sector& sector = state_.sectors[readCursor_];
    // Only whole pages are sent; bytes past the last full page are not.
    for (size_t page = 0; page < sector.size() / kPageSize; ++page) {
        bool bad = false;
        for (FaultPlan::BadPage& fault : faults_.badPages) {
            if (fault.sector == readCursor_ && fault.page == page && fault.times != 0) {
                bad = true;
                fault.times -= fault.times > 0 ? 1 : 0;
            }
        }
        Send(PageFrame(static_cast<uint8_t>(page), sector.data() + page * kPageSize, bad));
    }
    uint8_t status = kSectorComplete;
    // From statusFromSector on, the fault replaces the complete status and the cursor stays, so
    // the next ReadSector resends the same sector.
    if (faults_.statusValue && faults_.statusTimes != 0 && readCursor_ >= faults_.statusFromSector) {
        status = *faults_.statusValue;
        faults_.statusTimes -= faults_.statusTimes > 0 ? 1 : 0;
    } else {
        ++readCursor_;
    }
    Send(ReplyFrame(Command::ReadSector, {status}));
}

const FaultPlan::FirmwareBlockFault* LoggerEngine::TakeFirmwareFault() {
    // The first fault for this block with a count left is used; later matches wait until it is
    // spent.
    for (FaultPlan::FirmwareBlockFault& fault : faults_.firmwareFaults) {
        if (fault.block == blockNumber_ && fault.times != 0) {
            fault.times -= fault.times > 0 ? 1 : 0;
            return &fault;
        }
    }
    return nullptr;
}

const FaultPlan::Refusal* LoggerEngine::TakeRefusal(uint8_t command) {
    for (FaultPlan::Refusal& refusal : faults_.refusals) {
        if (refusal.command == command && refusal.times != 0) {
            refusal.times -= refusal.times > 0 ? 1 : 0;
            return &refusal;
        }
    }
    return nullptr;
}

// A dueMs of 0 makes the frame due at once.
void LoggerEngine::Send(Frame frame, int64_t dueMs) { output_.push_back({dueMs, std::move(frame)}); }

void LoggerEngine::Changed(StateChange change) {
    if (hooks_.stateChanged) {
        hooks_.stateChanged(change);
    }
}

}  // namespace odrik::sim
