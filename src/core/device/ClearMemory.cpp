#include "core/device/ClearMemory.h"

#include <algorithm>

#include "core/app/Reporter.h"
#include "core/device/CommandBuilders.h"
#include "core/device/DeviceExchanges.h"
#include "core/device/DeviceMessages.h"
#include "core/device/LinkReading.h"

namespace odrik {

namespace {

ClearMemoryOutcome AwaitErased(SerialLink& port, const std::function<void(int)>& progress,
                               const std::stop_token& stop) {
    const auto start = port.Now();
    const auto deadline = start + kClearMemoryWindow;
    for (;;) {
        const auto step = static_cast<int>((port.Now() - start) / kClearMemoryStep);
        if (progress) progress(std::min(step, kClearMemorySteps));
        if (port.Now() >= deadline) return ClearMemoryOutcome::kFailed;
        const LinkWait wait = WaitForInputUntil(port, std::min(deadline, start + (step + 1) * kClearMemoryStep), stop);
        if (stop.stop_requested()) return ClearMemoryOutcome::kCancelled;
        if (wait == LinkWait::kLost) return ClearMemoryOutcome::kFailed;
        if (wait != LinkWait::kInput) continue;
        // Whatever is no valid reply frame is passed over: the device may still answer in time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - port.Now());
        DeviceFrame reply = ReceiveReplyFrame(port, std::clamp(left, std::chrono::milliseconds(0), kReplyWindow), stop);
        if (CheckReplyFrame(reply)) {
            if (progress) progress(kClearMemorySteps);
            return ClearMemoryOutcome::kCleared;
        }
    }
}

}  // namespace

ClearMemoryOutcome ClearMemory(DeviceLink& link, Reporter& reporter, const std::function<void(int)>& progress,
                               const std::stop_token& stop) {
    DeviceFrame request;
    ClearMemoryOutcome outcome = ClearMemoryOutcome::kFailed;
    {
        auto exchange = link.BeginExchange(BuildClearMemory(request));
        if (SendFrame(exchange.port(), request).ok()) outcome = AwaitErased(exchange.port(), progress, stop);
    }
    if (outcome == ClearMemoryOutcome::kCleared) reporter.ShowMessage(Msg(kMsgMemoryCleared));
    if (outcome == ClearMemoryOutcome::kFailed) reporter.ShowMessage(Msg(kMsgClearFailed));
    return outcome;
}

}  // namespace odrik
