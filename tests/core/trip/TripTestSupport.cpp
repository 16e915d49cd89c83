#include "TripTestSupport.h"

#include <algorithm>

namespace odrik::test {
namespace {

PidInfo Pid(uint8_t id, int32_t length, int32_t formulaType, std::string formula = {}) {
    PidInfo pid;
    pid.ID = id;
    pid.paraNum = length;
    pid.formula = formulaType;
    if (!formula.empty()) pid.Func1 = {std::move(formula)};
    return pid;
}

}  // namespace

const PidCatalogue& TripTestCatalogue() {
    static const PidCatalogue catalogue = {
        Pid(0x01, 4, 6),
        Pid(0x04, 1, 1, "X1*100/255"),
        Pid(0x05, 1, 1, "X1-40"),
        Pid(0x0C, 2, 1, "(X1*256+X2)/4"),
        Pid(0x0D, 1, 1, "X1"),
        Pid(0x0F, 1, 1, "X1-40"),
        Pid(0x10, 2, 1, "(X1*256+X2)/100"),
        Pid(0x11, 1, 1, "X1*100/255"),
        Pid(0x2F, 1, 1, "X1*100/255"),
    };
    return catalogue;
}

const AppSettings& TripTestSettings() {
    static const AppSettings settings;
    return settings;
}

std::vector<uint8_t> TripBlock(const sim::TripBuilder& trip, uint8_t sequence) {
    std::vector<uint8_t> block = trip.HeaderBytes(sequence);
    block.insert(block.end(), trip.StreamBytes().begin(), trip.StreamBytes().end());
    return block;
}

std::vector<uint8_t> ContinuationBlock(uint8_t sequence, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> block{sequence};
    block.insert(block.end(), bytes.begin(), bytes.end());
    return block;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

TripStreamDecoder MakeTestDecoder(std::vector<std::pair<int32_t, int32_t>> storedTrips) {
    auto lookup = [storedTrips = std::move(storedTrips)](TripRecord& trip) {
        const bool stored =
            std::find(storedTrips.begin(), storedTrips.end(), std::pair{trip.DateF, trip.TimeF}) != storedTrips.end();
        if (stored) {
            trip.ID = 7;
            trip.Vehicle = "Stored car";
            trip.Driver = "Stored driver";
        }
        return stored;
    };
    return TripStreamDecoder({TripTestCatalogue(), TripTestSettings(), lookup});
}

}  // namespace odrik::test
