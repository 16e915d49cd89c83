#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace odrik {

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

// The width and height of the BMP header at the start of `head`; a negative height means the rows
// run top down. False when it is no BMP header.
bool ReadBmpHeaderSize(const std::vector<uint8_t>& head, int& width, int& height);

// The pixels of an uncompressed 24- or 32-bit BMP, top row first, three bytes (R, G, B) each.
[[nodiscard]] bool ReadBmpPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb);

}  // namespace odrik
