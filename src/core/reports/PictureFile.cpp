/*
 * Reports the pixel size of a BMP or PNG file from its first 32 bytes. It tries the BMP header
 * first, then the PNG signature with the width and height fields that follow it.
 */
#include "core/reports/PictureFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/reports/BmpFile.h"

namespace odrik {
namespace {

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) << 24 | static_cast<uint32_t>(b[at + 1]) << 16 |
           static_cast<uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

std::vector<uint8_t> ReadHead(const std::string& path, size_t bytes) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> head(bytes);
    file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(bytes));
    // A short or missing file fails the read, so only the bytes actually read are kept; a missing
    // file leaves none.
    head.resize(file ? bytes : static_cast<size_t>(file.gcount()));
    return head;
}

}  // namespace

bool ReadPictureSize(const std::string& path, int& width, int& height) {
    const std::vector<uint8_t> head = ReadHead(path, 32);
    if (ReadBmpHeaderSize(head, width, height)) {
        // Top-down BMPs store a negative height; callers get its magnitude.
        height = std::abs(height);
        return true;
    }
    static const uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // In a PNG, the 8-byte signature is followed by a 4-byte chunk length and a 4-byte chunk type,
    // so the big-endian width and height sit at offsets 16 and 20.
    if (head.size() < 24 || !std::equal(std::begin(kPngSignature), std::end(kPngSignature), head.begin())) return false;
    width = static_cast<int>(Big32(head, 16));
    height = static_cast<int>(Big32(head, 20));
    return width > 0 && height > 0;
}

}  // namespace odrik
