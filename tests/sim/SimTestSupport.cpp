/*
 * Provides the helpers the simulator tests share: a temporary folder that removes itself, reading
 * a whole file into bytes, and a reader that walks a trip's joined content record by record
 * without using the writer's code. JoinTripSectors rebuilds that joined content from sector
 * images, so its output is the input WalkTrip expects.
 */
#include "SimTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace odrik::sim::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "odrik-sim-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so `pattern` becomes the name of the folder it made.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Removal errors are ignored so the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<WalkedRecord> WalkTrip(const std::vector<uint8_t>& content) {
    std::vector<WalkedRecord> records;
    // The fixed header is 53 bytes, and its last byte (offset 52) counts the PIDs listed after it.
    // With 4 PIDs, records start at 57. at() throws when the content is shorter than the header.
    size_t position = 53 + content.at(52);
    while (position < content.size()) {
        const uint8_t type = content[position];
        // The trip-end record has no length byte: its 14-byte body follows the type directly.
        if (type == 4) {
            records.push_back({type, std::vector<uint8_t>(content.begin() + static_cast<ptrdiff_t>(position) + 1,
                                                          content.begin() + static_cast<ptrdiff_t>(position) + 15)});
            break;
        }
        // A type above 4, a missing length byte or a length of 0xFF ends the walk without adding a
        // record.
        if (type > 4 || position + 1 >= content.size() || content[position + 1] == 0xFF) {
            break;
        }
        const size_t length = content[position + 1];
        const auto body = content.begin() + static_cast<ptrdiff_t>(position) + 2;
        records.push_back({type, std::vector<uint8_t>(body, body + static_cast<ptrdiff_t>(length))});
        position += 2 + length;
    }
    return records;
}

std::vector<uint8_t> JoinTripSectors(const std::vector<std::vector<uint8_t>>& sectors) {
    std::vector<uint8_t> content;
    for (size_t i = 0; i < sectors.size(); ++i) {
        // Every sector after the first loses its leading sequence byte.
        content.insert(content.end(), sectors[i].begin() + (i == 0 ? 0 : 1), sectors[i].end());
    }
    return content;
}

}  // namespace odrik::sim::test
