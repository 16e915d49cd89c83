/*
 * Runs the user-mode request/reply exchanges with the logger and turns their outcome into
 * messages. Every exchange goes through Transact, which builds the frame, holds the port through
 * one DeviceLink::Exchange for the send and the wait, and returns a status and the checked reply.
 * Query then decodes a value from the reply, while Set counts any valid reply as success. Messages
 * are shown only after Transact has returned, once the port lock is gone. ReadDeviceSummary chains
 * three queries. EnterUserMode speaks the boot protocol directly, because boot replies do not pass
 * CheckReplyFrame.
 */
#include "core/device/DeviceExchanges.h"

#include <cerrno>
#include <functional>

#include "core/app/DeviceStatusMessage.h"
#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceMessages.h"
#include "core/device/FailureCause.h"
#include "core/device/LinkReading.h"

namespace odrik {

namespace {

// Which messages an exchange shows, and how long it waits.
struct ExchangePlan {
    // ReadDeviceSummary fills plans by position as {invalid, error, window}, so reordering these
    // fields would swap its messages.
    int invalidMessage = kMsgInvalidData;    // no valid reply frame
    int errorMessage = kMsgProcessingError;  // a valid frame, but not the expected reply
    std::chrono::milliseconds window = kReplyWindow;
};

constexpr ExchangePlan kStandardPlan{};

void Report(Reporter& reporter, int message) { reporter.ShowMessage(Msg(message)); }

// What one request brought: a valid reply frame, or the status that says why there is none.
struct Transaction {
    // ok only when a reply frame passed CheckReplyFrame. Otherwise reply holds whatever bytes
    // arrived, or nothing when the build or the send failed.
    DeviceStatus status;
    DeviceFrame reply;
};

// Sends the request and waits for a valid reply frame, holding the port meanwhile. Reports nothing
// itself, so that no message box is shown while the port is held: the caller maps the status to the
// exchange's message.
Transaction Transact(DeviceLink& link, const std::function<uint8_t(DeviceFrame&)>& build,
                     std::chrono::milliseconds window) {
    Transaction done;
    // The reply buffer first carries the request out, then ReceiveReplyFrame overwrites it.
    const uint8_t command = build(done.reply);
    // A rejected build never takes the port lock.
    if (command == kIdleCommand) return {DeviceStatus::FromErrno(EINVAL), {}};
    // The lock and the current command last until this function returns, so the send and the wait
    // form one exchange that no other caller can interleave.
    auto exchange = link.BeginExchange(command);
    done.status = SendFrame(exchange.port(), done.reply);
    if (!done.status.ok()) return done;
    done.reply = ReceiveReplyFrame(exchange.port(), window);
    // On success CheckReplyFrame has set length to LEN, which is the form the decoders receive.
    if (CheckReplyFrame(done.reply)) return done;
    const bool arrived = done.reply.length > 0;
    // CheckReplyFrame rejects a refused frame, so the refusal is recognised here by the code byte
    // 7F, read only when at least three bytes came. Anything else, silence included, goes to
    // MissingReplyStatus, which is told whether any bytes arrived.
    done.status = arrived && done.reply.length > 2 && done.reply.data[2] == kReplyRefused
                      ? DeviceStatus::Of(DeviceStatusCode::kRefused)
                      : MissingReplyStatus(exchange.port(), arrived, {});
    return done;
}

// A reading exchange: the reply must decode (expected LEN and code) to give a value.
template <typename Value>
std::optional<Value> Query(DeviceLink& link, Reporter& reporter, const std::function<uint8_t(DeviceFrame&)>& build,
                           const std::function<std::optional<Value>(const DeviceFrame&)>& decode,
                           const ExchangePlan& plan = kStandardPlan) {
    const Transaction done = Transact(link, build, plan.window);
    if (!done.status.ok()) {
        // An unplugged device sent no invalid data: say what happened.
        if (done.status.code == DeviceStatusCode::kLost) {
            reporter.ShowMessage(MsgOr(kMsgDeviceLost, "The device was lost: it is no longer connected."));
        } else {
            // The cause text is derived from the status and the window actually waited.
            reporter.ShowMessage(WithCause(Msg(plan.invalidMessage), FailureCauseText(done.status, plan.window)));
        }
        return std::nullopt;
    }
    auto value = decode(done.reply);
    // A valid frame that does not decode, such as one with the wrong LEN or code, gets the plan's
    // error message rather than the invalid-data one.
    if (!value) Report(reporter, plan.errorMessage);
    return value;
}

// A setting exchange: any valid reply frame is success.
bool Set(DeviceLink& link, Reporter& reporter, const std::function<uint8_t(DeviceFrame&)>& build,
         int doneMessage = kMsgSettingDone, int failedMessage = kMsgInvalidData) {
    // Settings always wait the standard window and report both outcomes, unlike Query, which stays
    // silent on success.
    const DeviceStatus status = Transact(link, build, kReplyWindow).status;
    reporter.ShowMessage(status.ok() ? Msg(doneMessage)
                                     : WithCause(Msg(failedMessage), FailureCauseText(status, kReplyWindow)));
    return status.ok();
}

std::optional<std::string> QuerySerialNumber(DeviceLink& link, Reporter& reporter, const ExchangePlan& plan) {
    return Query<std::string>(link, reporter, BuildGetSerialNumber, DecodeSerialNumber, plan);
}

}  // namespace

std::string PortFailureMessage(const PortFailure& failure) {
    // Both messages take the port name and the status text as their two arguments.
    return MsgWith(failure.status.code == DeviceStatusCode::kNoAccess ? kMsgPortNoAccess : kMsgPortOpenFailed,
                   {failure.port, DeviceStatusMessage(failure.status)});
}

bool CheckDevicePreconditions(DeviceLink& link, Reporter& reporter) {
    if (!link.isConnected()) {
        // When the last search or ConnectTo recorded why a port would not open, that reason
        // replaces the generic disconnected text.
        const auto failure = link.openFailure();
        reporter.ShowMessage(failure ? PortFailureMessage(*failure)
                                     : MsgOr(kMsgDeviceDisconnected, "Device disconnected!"));
        return false;
    }
    // In user mode this sends nothing, so the check costs no exchange.
    const DeviceStatus status = EnterUserMode(link);
    if (!status.ok()) {
        // The cause uses kProbeWindow, the wait EnterUserMode itself used.
        reporter.ShowMessage(WithCause(Msg(kMsgEnterUserModeFailed), FailureCauseText(status, kProbeWindow)));
        return false;
    }
    return true;
}

DeviceStatus EnterUserMode(DeviceLink& link) {
    if (!link.inBootMode()) return {};
    DeviceFrame request;
    auto exchange = link.BeginExchange(BuildEnterUserMode(request));
    const DeviceStatus sent = SendFrame(exchange.port(), request);
    if (!sent.ok()) return sent;
    // Waits only for the three header bytes, AA 55 and the command echo.
    const auto reply = ReceiveBootReply(exchange.port(), kProbeWindow, kBootReplyHeaderSize);
    if (!CheckBootReply(reply, boot::kEnterUserMode)) return MissingReplyStatus(exchange.port(), !reply.empty(), {});
    // Cleared only after the echo. On failure the link still believes it is in boot mode, so the
    // next precondition check tries again.
    link.SetInBootMode(false);
    return {};
}

std::optional<DeviceSummary> ReadDeviceSummary(DeviceLink& link, Reporter& reporter) {
    DeviceSummary summary;
    const auto serialNumber =
        QuerySerialNumber(link, reporter, {kMsgSerialNumberInvalid, kMsgSerialNumberError, kSummarySerialNumberWindow});
    if (!serialNumber) return std::nullopt;
    summary.serialNumber = *serialNumber;
    const auto speed = Query<SpeedBlock>(link, reporter, BuildGetSpeed, DecodeSpeedBlock,
                                         {kMsgSpeedInvalid, kMsgSpeedError, kReplyWindow});
    if (!speed) return std::nullopt;
    // Only the value SpeedValue extracts is kept from the block.
    summary.speedValue = speed->SpeedValue();
    const auto sectors = Query<uint8_t>(link, reporter, BuildGetFlashNum, DecodeFlashNum,
                                        {kMsgFlashNumInvalid, kMsgFlashNumError, kReplyWindow});
    if (!sectors) return std::nullopt;
    summary.sectorCount = *sectors;
    return summary;
}

std::optional<std::string> GetSerialNumber(DeviceLink& link, Reporter& reporter) {
    return QuerySerialNumber(link, reporter, kStandardPlan);
}

std::optional<MemoryInfo> GetMemoryInfo(DeviceLink& link, Reporter& reporter) {
    return Query<MemoryInfo>(link, reporter, BuildGetMemoryInfo, DecodeMemoryInfo);
}

std::optional<DeviceVersion> GetHardwareVersion(DeviceLink& link, Reporter& reporter) {
    // One decoder serves both versions; the lambda fixes which command's reply it must match.
    return Query<DeviceVersion>(link, reporter, BuildGetHardwareVersion, [](const DeviceFrame& reply) {
        return DecodeVersion(reply, command::kGetHardwareVersion);
    });
}

std::optional<DeviceVersion> GetSoftwareVersion(DeviceLink& link, Reporter& reporter) {
    return Query<DeviceVersion>(link, reporter, BuildGetSoftwareVersion, [](const DeviceFrame& reply) {
        return DecodeVersion(reply, command::kGetSoftwareVersion);
    });
}

std::optional<DeviceClock> GetClock(DeviceLink& link, Reporter& reporter) {
    return Query<DeviceClock>(link, reporter, BuildGetClock, DecodeClock);
}

std::optional<LoggedPids> GetLoggedPids(DeviceLink& link, Reporter& reporter) {
    return Query<LoggedPids>(link, reporter, BuildGetLoggedPids, DecodeLoggedPids);
}

bool SetClock(DeviceLink& link, Reporter& reporter, const DeviceClock& clock) {
    // The clock is captured by reference. That is fine because Set calls the builder and finishes
    // before returning.
    return Set(link, reporter, [&clock](DeviceFrame& frame) { return BuildSetClock(frame, clock); });
}

bool SetLoggedPids(DeviceLink& link, Reporter& reporter, const LoggedPids& pids) {
    return Set(link, reporter, [&pids](DeviceFrame& frame) { return BuildSetLoggedPids(frame, pids); });
}

bool SetAlarm(DeviceLink& link, Reporter& reporter, bool on) {
    return Set(link, reporter, [on](DeviceFrame& frame) { return BuildSetAlarm(frame, on); });
}

bool SetLed(DeviceLink& link, Reporter& reporter, bool on) {
    return Set(link, reporter, [on](DeviceFrame& frame) { return BuildSetLed(frame, on); });
}

bool SetResetCheckEngineLight(DeviceLink& link, Reporter& reporter, bool on) {
    return Set(link, reporter, [on](DeviceFrame& frame) { return BuildSetResetCheckEngineLight(frame, on); });
}

bool ConfirmFactoryReset(Reporter& reporter) { return reporter.Confirm(Msg(kMsgConfirmFactoryReset)); }

bool FactoryReset(DeviceLink& link, Reporter& reporter) {
    // The reset reports with its own done and failed messages instead of the setting ones.
    return Set(link, reporter, BuildFactoryReset, kMsgResetDone, kMsgResetFailed);
}

}  // namespace odrik
