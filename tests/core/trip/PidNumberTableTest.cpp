#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TripTestSupport.h"
#include "core/trip/PidNumberTable.h"

namespace odrik {
namespace {

// Readings of a one- and a two-byte PID, each asked twice (computed, then from the table) and from
// two threads at once, gives GetPidNumber's number; data cut short by the payload, an offset past
// it, and a PID of more bytes than the table keys are computed as GetPidNumber computes them.
TEST(PidNumberTable, GivesGetPidNumbersNumberForEveryReading) {
    PidCatalogue catalogue = test::TripTestCatalogue();
    PidInfo wideData;
    wideData.ID = 0x1F;
    wideData.paraNum = 3;
    wideData.formula = kPidFormula;
    wideData.Func1 = {"X1*65536+X2*256+X3"};
    catalogue.push_back(wideData);
    for (const auto& pid : {std::pair<uint8_t, size_t>{0x0D, 1}, {0x10, 2}}) {
        // Named copies, not structured bindings: those cannot be captured by the lambda below on clang 14.
        const uint8_t id = pid.first;
        const size_t dataLength = pid.second;
        const PidNumberTable table(catalogue, 1, id);
        // Every one-byte reading; two-byte readings spread over the whole range, both ends included.
        const size_t last = (size_t{1} << (8 * dataLength)) - 1;
        std::vector<size_t> readings;
        for (size_t reading = 0; reading < last; reading += dataLength == 1 ? 1 : 97) readings.push_back(reading);
        readings.push_back(last);
        auto check = [&] {
            for (int pass = 0; pass < 2; ++pass) {
                for (const size_t reading : readings) {
                    const uint8_t payload[3] = {0x55, static_cast<uint8_t>(reading >> 8 * (dataLength - 1)),
                                                static_cast<uint8_t>(reading)};
                    const float expected = GetPidNumber(catalogue, 1, id, 1, payload, 1 + dataLength).first;
                    if (table.First(payload, 1 + dataLength, 1) != expected) {
                        ADD_FAILURE() << "PID " << int(id) << " reading " << reading;
                        return;
                    }
                }
            }
        };
        std::thread other(check);
        check();
        other.join();
        const uint8_t shortPayload[2] = {0x55, 0x12};
        EXPECT_EQ(table.First(shortPayload, 2, 1), GetPidNumber(catalogue, 1, id, 1, shortPayload, 2).first);
        EXPECT_EQ(table.First(shortPayload, 2, 3), 0.0f);
    }
    const PidNumberTable wide(catalogue, 1, 0x1F);
    const uint8_t payload[3] = {0x01, 0x02, 0x03};
    EXPECT_EQ(wide.First(payload, 3, 0), 66051.0f);
    EXPECT_EQ(wide.First(payload, 2, 0), 0.0f);
}

}  // namespace
}  // namespace odrik
