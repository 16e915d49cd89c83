#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace odrik {

// The two bytes a vehicle reports for a printable trouble code ("P0133" -> 0x0133, "C0035" ->
// 0x4035, "B1234" -> 0x9234, "U0100" -> 0xC100): the letter P, C, B or U in the top two bits, then
// the four digits as hexadecimal (the first of them 0 to 3). Nothing for any other text.
[[nodiscard]] std::optional<uint16_t> DtcCodeValue(std::string_view code);

}  // namespace odrik
