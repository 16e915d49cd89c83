#pragma once
#include <string_view>

namespace odrik {

// ASCII letters compared without regard to case: section and key names of the settings file,
// catalogue names typed by hand, VINs, device paths. Bytes beyond ASCII compare as they are.
[[nodiscard]] bool EqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace odrik
