/*
 * Sends the ClearMemory command and waits up to a minute for a valid reply. While it waits, it
 * reports progress in 100 ms steps and shows a success or failure message. AwaitErased waits in
 * slices that end at each step boundary. A cancel returns without any message.
 */
#include "core/device/ClearMemory.h"

#include <algorithm>

#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceMessages.h"
#include "core/device/FailureCause.h"
#include "core/device/LinkReading.h"

namespace odrik {

namespace {

// Ok once a valid reply frame came; otherwise why none came in time.
DeviceStatus AwaitErased(SerialLink& port, const std::function<void(int)>& progress, const std::stop_token& stop) {
    const auto start = port.Now();
    const auto deadline = start + kClearMemoryWindow;
    bool anythingArrived = false;
    for (;;) {
        // A step is a whole 100 ms slice since the start: at 250 ms the step is 2 and the wait
        // below ends at 300 ms, so progress moves at every step even when no input arrives.
        const auto step = static_cast<int>((port.Now() - start) / kClearMemoryStep);
        if (progress) progress(std::min(step, kClearMemorySteps));
        if (port.Now() >= deadline) {
            // Input that never became a valid reply is reported as a protocol error rather than as
            // silence.
            return DeviceStatus::Of(anythingArrived ? DeviceStatusCode::kProtocolError : DeviceStatusCode::kTimeout);
        }
        const LinkWait wait = WaitForInputUntil(port, std::min(deadline, start + (step + 1) * kClearMemoryStep), stop);
        if (stop.stop_requested()) return DeviceStatus::Of(DeviceStatusCode::kCancelled);
        if (wait == LinkWait::kLost) return DeviceStatus::Of(DeviceStatusCode::kLost);
        if (wait != LinkWait::kInput) continue;
        // Whatever is no valid reply frame is passed over: the device may still answer in time. A
        // refusal is its answer, though.
        anythingArrived = true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - port.Now());
        // The read is bounded by both the time left and kReplyWindow, clamped at zero when the
        // deadline has just passed.
        DeviceFrame reply = ReceiveReplyFrame(port, std::clamp(left, std::chrono::milliseconds(0), kReplyWindow), stop);
        if (CheckReplyFrame(reply)) {
            if (progress) progress(kClearMemorySteps);
            return {};
        }
        if (reply.length > 2 && reply.data[2] == kReplyRefused) return DeviceStatus::Of(DeviceStatusCode::kRefused);
    }
}

}  // namespace

ClearMemoryOutcome ClearMemory(DeviceLink& link, Reporter& reporter, const std::function<void(int)>& progress,
                               const std::stop_token& stop) {
    DeviceFrame request;
    DeviceStatus status;
    {
        auto exchange = link.BeginExchange(BuildClearMemory(request));
        status = SendFrame(exchange.port(), request);
        if (status.ok()) status = AwaitErased(exchange.port(), progress, stop);
    }
    if (status.ok()) {
        reporter.ShowMessage(Msg(kMsgMemoryCleared));
        return ClearMemoryOutcome::kCleared;
    }
    if (status.code == DeviceStatusCode::kCancelled) return ClearMemoryOutcome::kCancelled;
    reporter.ShowMessage(WithCause(Msg(kMsgClearFailed), FailureCauseText(status, kClearMemoryWindow)));
    return ClearMemoryOutcome::kFailed;
}

}  // namespace odrik
