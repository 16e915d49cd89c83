/*
 * Encodes an RGB picture as an uncompressed 24-bit BMP in memory and writes it to disk.
 * BmpFileBytes builds a zero-filled buffer and fills the little-endian header fields. It then
 * copies each row flipped vertically, with red and blue swapped. WriteBmpFile only writes that
 * buffer.
 */
#include "viewmodels/views/BmpFile.h"

#include <fstream>

namespace odrik::vm {
namespace {

constexpr uint32_t kHeaderSize = 54;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint16_t kBitsPerPixel = 24;

// Little-endian, low byte first, as BMP headers store numbers.
void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> BmpFileBytes(const RgbPicture& picture) {
    // Negative sizes count as 0, which gives a header-only 54-byte file.
    const auto width = static_cast<uint32_t>(picture.width > 0 ? picture.width : 0);
    const auto height = static_cast<uint32_t>(picture.height > 0 ? picture.height : 0);
    // Rows round up to a multiple of 4 bytes: width 5 gives 120 bits, and (120 + 31) / 32 * 4 = 16
    // bytes, 15 of pixels and 1 of padding.
    const uint32_t rowSize = (width * kBitsPerPixel + 31) / 32 * 4;
    const uint32_t imageSize = rowSize * height;
    std::vector<uint8_t> out(kHeaderSize + size_t{imageSize}, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, kHeaderSize + imageSize);
    Put32(out, 10, kHeaderSize);
    Put32(out, 14, kInfoHeaderSize);
    Put32(out, 18, width);
    Put32(out, 22, height);
    Put16(out, 26, 1);
    Put16(out, 28, kBitsPerPixel);
    // Compression, image size, resolutions and colour counts stay 0.
    for (uint32_t row = 0; row < height; ++row) {
        // A positive height means bottom-up rows, so file row 0 comes from the picture's last row.
        const uint8_t* source = picture.pixels + (height - 1 - row) * picture.stride;
        uint8_t* target = out.data() + kHeaderSize + size_t{row} * rowSize;
        for (uint32_t x = 0; x < width; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    return out;
}

bool WriteBmpFile(const std::string& path, const RgbPicture& picture) {
    const std::vector<uint8_t> bytes = BmpFileBytes(picture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace odrik::vm
