/*
 * Writes pictures as 24-bit BMP files and reads BMP headers and pixels back. BmpFileBytes builds
 * the whole file in memory, putting header fields little-endian through Put16 and Put32, flipping
 * the rows bottom-up and swapping RGB to BGR; WriteBmpFile only writes those bytes.
 * ReadBmpHeaderSize checks the signature and reads the signed size fields. ReadBmpPixels builds on
 * it, accepts 24- or 32-bit data, and returns rows top first in RGB order whichever way the file
 * stores them.
 */
#include "core/reports/BmpFile.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace odrik {
namespace {

// 14-byte file header plus the 40-byte info header; pixel data starts right after, as no colour
// table is written.
constexpr uint32_t kHeaderSize = 54;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint16_t kBitsPerPixel = 24;

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint32_t Little(const std::vector<uint8_t>& b, size_t at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return value;
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> BmpFileBytes(const RgbPicture& picture) {
    // Negative sizes clamp to 0, which gives a header-only file with no rows.
    const auto width = static_cast<uint32_t>(picture.width > 0 ? picture.width : 0);
    const auto height = static_cast<uint32_t>(picture.height > 0 ? picture.height : 0);
    // Rows round up to a multiple of 4 bytes. Example: width 5 gives 15 pixel bytes and a 16-byte
    // row, so one byte of padding.
    const uint32_t rowSize = (width * kBitsPerPixel + 31) / 32 * 4;
    const uint32_t imageSize = rowSize * height;
    // Zero-filled, so row padding and every header field not set below are already 0.
    std::vector<uint8_t> out(kHeaderSize + size_t{imageSize}, 0);
    out[0] = 'B';
    out[1] = 'M';
    // Offset 2 holds the file size, 10 the pixel data offset, 14 the info header size, 18 and 22
    // the width and height, 26 the plane count and 28 the bit depth. A positive height marks
    // bottom-up rows.
    Put32(out, 2, kHeaderSize + imageSize);
    Put32(out, 10, kHeaderSize);
    Put32(out, 14, kInfoHeaderSize);
    Put32(out, 18, width);
    Put32(out, 22, height);
    Put16(out, 26, 1);
    Put16(out, 28, kBitsPerPixel);
    // Compression, image size, resolutions and colour counts stay 0.
    for (uint32_t row = 0; row < height; ++row) {
        // File row 0 is the picture's bottom row. `pixels` must hold `height` rows spaced `stride`
        // bytes apart.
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
    // A failed write sets the stream's error state, so the flush result also reports it.
    return static_cast<bool>(out.flush());
}

bool ReadBmpHeaderSize(const std::vector<uint8_t>& b, int& width, int& height) {
    // The first 30 bytes cover every field read here; `width` and `height` are set even when false
    // is returned afterwards.
    if (b.size() < 30 || b[0] != 'B' || b[1] != 'M') return false;
    width = static_cast<int32_t>(Little(b, 18, 4));
    height = static_cast<int32_t>(Little(b, 22, 4));
    // Width must be positive; height may have either sign, but 0 is rejected.
    return width > 0 && height != 0;
}

bool ReadBmpPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file. A missing file gives an empty vector, which the header check rejects.
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int rawHeight = 0;
    // 34 bytes are needed to reach the compression field at offset 30.
    if (!ReadBmpHeaderSize(b, width, rawHeight) || b.size() < 34) return false;
    const uint32_t bits = Little(b, 28, 2);
    const uint32_t compression = Little(b, 30, 4);
    // Uncompressed, or 32-bit pixels with the usual channel masks.
    if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32))) return false;
    height = std::abs(rawHeight);
    const size_t offset = Little(b, 10, 4);
    // File rows are padded to 4 bytes. Example: width 5 at 24 bits gives 16-byte rows, and at 32
    // bits 20-byte rows.
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) / 4 * 4;
    // All rows are bounds-checked once, before any pixel is read.
    if (offset + stride * static_cast<size_t>(height) > b.size()) return false;
    rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    for (int y = 0; y < height; ++y) {
        // A positive stored height means bottom-up rows, so output row y comes from file row
        // height-1-y.
        const size_t source = offset + stride * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            // For 32-bit pixels the fourth byte is skipped.
            const size_t pixel = source + static_cast<size_t>(x) * bits / 8;
            uint8_t* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
            out[0] = b[pixel + 2];
            out[1] = b[pixel + 1];
            out[2] = b[pixel];
        }
    }
    return true;
}

}  // namespace odrik
