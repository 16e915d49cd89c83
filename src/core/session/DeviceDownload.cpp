#include "core/session/DeviceDownload.h"

#include "core/app/Messages.h"
#include "core/app/Reporter.h"
#include "core/device/DeviceExchanges.h"

namespace odrik {
namespace {

constexpr int kMsgNoDataInDevice = 246;

}  // namespace

std::optional<int> PrepareDeviceDownload(DeviceLink& link, Reporter& reporter, std::string* serialNumber) {
    if (!CheckDevicePreconditions(link, reporter)) return std::nullopt;
    const auto summary = ReadDeviceSummary(link, reporter);
    if (!summary) return std::nullopt;
    if (serialNumber) *serialNumber = summary->serialNumber;
    if (summary->sectorCount == 0) {
        reporter.ShowMessage(Msg(kMsgNoDataInDevice));
        return std::nullopt;
    }
    return summary->sectorCount;
}

BlockProducer SectorProducer(DeviceLink& link, Reporter& reporter, std::string rawFilePath,
                             std::function<void(const SectorReadResult&)> onEnd) {
    return [&link, &reporter, rawFilePath = std::move(rawFilePath), onEnd = std::move(onEnd)](
               std::stop_token stop, const std::function<bool(std::vector<uint8_t>)>& append) {
        SectorReadOptions options;
        options.rawFilePath = rawFilePath;
        options.cancel = std::move(stop);
        // A block the table refuses belongs to a run that is being closed; the stop request that
        // closes it ends the reading at its next look.
        const SectorReadResult result = ReadSectors(link, reporter, options, [&append](std::vector<uint8_t> block) {
            static_cast<void>(append(std::move(block)));
        });
        if (onEnd) onEnd(result);
    };
}

}  // namespace odrik
