#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik {

// The size in pixels of a BMP or PNG picture, read from its header. False for a file that is
// missing or neither.
[[nodiscard]] bool ReadPictureSize(const std::string& path, int& width, int& height);

}  // namespace odrik
