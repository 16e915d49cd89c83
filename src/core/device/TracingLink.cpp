/*
 * Wraps a SerialLink, forwarding each call and appending a timestamped hex or status line for each
 * open, close, write and non-empty read. Line formats the local time and then takes fileLock_.
 * Under that lock, Write rotates through BeginFile once the current part reaches partBytes_,
 * writes the line and flushes. written_ starts from the size of an existing file, so a trace that
 * is appended to still rotates on time.
 */
#include "core/device/TracingLink.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/base/TripEncodings.h"

namespace odrik {

namespace {

using std::chrono::system_clock;

std::tm LocalTime(system_clock::time_point at) {
    const std::time_t seconds = system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

// HexText without its final blank.
std::string HexLine(const uint8_t* bytes, size_t count) {
    std::string text = BytesToHexText(bytes, count);
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

TracingLink::TracingLink(SerialLink& link, const std::string& tracePath, uint64_t maxBytes)
    : link_(link), path_(tracePath), partBytes_(std::max<uint64_t>(maxBytes / 2, 1)) {
    std::error_code ignored;  // a folder that cannot be made shows as a file that cannot be opened
    std::filesystem::create_directories(std::filesystem::path(tracePath).parent_path(), ignored);
    std::lock_guard guard(fileLock_);
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) return;
    written_ = std::filesystem::file_size(path_, ignored);
    // file_size reports failure as (uintmax_t)-1; that case is treated as an empty file, so it
    // gets a header.
    if (written_ == static_cast<std::uintmax_t>(-1)) written_ = 0;
    // Only a new or empty file gets the header line; appending to an existing trace keeps its text
    // as it is.
    if (written_ == 0) BeginFile(false);
}

TracingLink::~TracingLink() {
    if (file_) std::fclose(file_);
}

// When rotating, the rename replaces any earlier .1 part. If the fresh file cannot be opened,
// file_ stays null: later lines are dropped and Ok() turns false.
void TracingLink::BeginFile(bool rotate) {
    if (rotate) {
        std::fclose(file_);
        std::error_code ignored;
        std::filesystem::rename(path_, path_ + ".1", ignored);  // the older part before it goes
        file_ = std::fopen(path_.c_str(), "w");
        written_ = 0;
        if (!file_) return;
    }
    char header[200];
    std::snprintf(header, sizeof header,
                  "# wire trace, kept under %llu bytes: at %llu bytes this file becomes %s.1 (the older one dropped)\n",
                  static_cast<unsigned long long>(2 * partBytes_), static_cast<unsigned long long>(partBytes_),
                  std::filesystem::path(path_).filename().c_str());
    std::fputs(header, file_);
    written_ += std::strlen(header);
}

void TracingLink::Write(const char* stamp, int millis, char direction, const std::string& text) {
    // The size is checked before each line, so a part can end up to one line past partBytes_.
    if (written_ >= partBytes_) BeginFile(true);
    if (!file_) return;
    const int length = std::fprintf(file_, "%s.%03d %c %s\n", stamp, millis, direction, text.c_str());
    // fprintf returns a negative value on error; only a positive count is added to written_.
    if (length > 0) written_ += static_cast<uint64_t>(length);
    std::fflush(file_);  // a trace is wanted most when the program does not end well
}

void TracingLink::Line(char direction, const std::string& text) {
    const auto now = system_clock::now();
    const std::tm local = LocalTime(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::lock_guard guard(fileLock_);
    if (!file_) return;
    Write(stamp, static_cast<int>(millis), direction, text);
}

DeviceStatus TracingLink::Open(const std::string& portName, uint32_t baudRate) {
    const DeviceStatus status = link_.Open(portName, baudRate);
    Line('#', "open " + portName + ": " + DeviceStatusText(status));
    return status;
}

void TracingLink::Close() {
    // The close is logged only when the port is open, and before Close, while PortName still names
    // it.
    if (link_.IsOpen()) Line('#', "close " + link_.PortName());
    link_.Close();
}

DeviceStatus TracingLink::Write(std::span<const uint8_t> bytes) {
    const DeviceStatus status = link_.Write(bytes);
    std::string text = HexLine(bytes.data(), bytes.size());
    // A failed write still logs the bytes that were attempted, followed by the status text.
    if (!status.ok()) text += " # " + DeviceStatusText(status);
    Line('>', text);
    return status;
}

size_t TracingLink::ReadAvailable(std::span<uint8_t> buffer) {
    const size_t count = link_.ReadAvailable(buffer);
    // ReadAvailable is polled often, so empty reads are not logged.
    if (count > 0) Line('<', HexLine(buffer.data(), count));
    return count;
}

std::string NewTracePath(const std::string& folder) {
    char name[48];
    const std::tm local = LocalTime(system_clock::now());
    std::strftime(name, sizeof name, "wire-%Y%m%d-%H%M%S.trace", &local);
    return folder + "/" + name;
}

}  // namespace odrik
