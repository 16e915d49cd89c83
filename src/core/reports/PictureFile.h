#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik {

// The size in pixels of a BMP or PNG picture, read from its header. False for a file that is
// missing or neither.
bool ReadPictureSize(const std::string& path, int& width, int& height);

// The pixels of an uncompressed 24- or 32-bit BMP, top row first, three bytes (R, G, B) each.
bool ReadBmpPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace odrik
