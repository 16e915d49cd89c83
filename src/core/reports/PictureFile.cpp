#include "core/reports/PictureFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace odrik {
namespace {

uint32_t Little(const std::vector<uint8_t>& b, size_t at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return value;
}

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

std::vector<uint8_t> ReadHead(const std::string& path, size_t bytes) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> head(bytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(bytes));
    head.resize(file ? bytes : static_cast<size_t>(file.gcount()));
    return head;
}

// The BMP header's width and height; a negative height means the rows run top down.
bool BmpSize(const std::vector<uint8_t>& b, int& width, int& height) {
    if (b.size() < 30 || b[0] != 'B' || b[1] != 'M') return false;
    width = static_cast<int32_t>(Little(b, 18, 4));
    height = static_cast<int32_t>(Little(b, 22, 4));
    return width > 0 && height != 0;
}

}  // namespace

bool ReadPictureSize(const std::string& path, int& width, int& height) {
    const std::vector<uint8_t> head = ReadHead(path, 32);
    if (BmpSize(head, width, height)) {
        height = std::abs(height);
        return true;
    }
    static const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (head.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin())) return false;
    width = static_cast<int>(Big32(head, 16));
    height = static_cast<int>(Big32(head, 20));
    return width > 0 && height > 0;
}

bool ReadBmpPixels(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int rawHeight = 0;
    if (!BmpSize(b, width, rawHeight) || b.size() < 34) return false;
    const uint32_t bits = Little(b, 28, 2);
    const uint32_t compression = Little(b, 30, 4);
    // Uncompressed, or 32-bit pixels with the usual channel masks.
    if ((bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32))) return false;
    height = std::abs(rawHeight);
    const size_t offset = Little(b, 10, 4);
    const size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) / 4 * 4;
    if (offset + stride * static_cast<size_t>(height) > b.size()) return false;
    rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const size_t source = offset + stride * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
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
