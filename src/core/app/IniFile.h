#pragma once
#include <string>
#include <string_view>

namespace odrik {

// An INI file in the form the program has always kept: "[Section]" lines and "key=value" lines.
// Sections and keys are compared without case. A missing file or key gives the default; writing a
// key rewrites the file keeping every other line as it was.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    // The value, cut to `maxLength` bytes (the width of the buffer that receives it, minus its terminator).
    std::string ReadText(std::string_view section, std::string_view key, std::string_view defaultValue,
                         size_t maxLength = 255) const;

    // A missing key gives `defaultValue`; a present one is parsed from its leading digits (0 without any).
    int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;

    // False when the file could not be written; `systemError` then gets the system's error number.
    [[nodiscard]] bool WriteText(std::string_view section, std::string_view key, std::string_view value,
                                 int* systemError = nullptr) const;

    // The value as the file holds it, whole; false when the key is missing.
    [[nodiscard]] bool Find(std::string_view section, std::string_view key, std::string& value) const;

private:
    std::string path_;
};

}  // namespace odrik
