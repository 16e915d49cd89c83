#pragma once
#include <cstddef>

namespace odrik {

// Widths of the fixed narrow texts of the trip records and of the user's lists, terminator
// included, as the databases and the device define them. A text entering a record is cut to
// width - 1 bytes (see CutToWidth).
namespace width {
constexpr size_t kName = 50;  // Device, Driver, Vehicle
constexpr size_t kVin = 18;
constexpr size_t kReadiness = 13;
constexpr size_t kDataFlowList = 301;  // HexText of at most 100 PIDs, what a logger logs at most
constexpr size_t kFlow = 770;          // HexText of at most 254 bytes
constexpr size_t kFrameList = 301;     // HexText of at most 100 PIDs
constexpr size_t kBusName = 32;        // the lists' texts
constexpr size_t kDriverId = 24;
constexpr size_t kDeviceNo = 10;
}  // namespace width

}  // namespace odrik
