#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::vm {

// A picture as rows of red, green, blue bytes, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    size_t stride = 0;  // bytes from one row to the next, at least 3 * width
    const uint8_t* pixels = nullptr;
};

// The bytes of a 24-bit BMP file of the picture: the 54-byte header (file and info header, no
// colour table) and the pixel rows bottom-up in blue, green, red order, each padded to 4 bytes.
std::vector<uint8_t> BmpFileBytes(const RgbPicture& picture);

// Writes them to `path`, replacing a file there. False when the file could not be written.
bool WriteBmpFile(const std::string& path, const RgbPicture& picture);

}  // namespace odrik::vm
