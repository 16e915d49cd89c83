#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace odrik::sim {

// Writes `bytes` to `path` through a temporary file beside it and a rename, replacing the file.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace odrik::sim
