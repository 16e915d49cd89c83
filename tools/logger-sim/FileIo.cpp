/*
 * POSIX file helpers for the simulator. WriteFileAtomically writes to "path.tmp", closes it and
 * renames it over the target, removing the temporary on any failure. ReadWholeFile loads a file in
 * 64 KiB chunks. Both report failures through Fail as "cannot <action> <path>: <errno text>".
 */
#include "FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace odrik::sim {
namespace {

bool Fail(std::string& error, const char* action, const std::string& path) {
    // errno is read here, so Fail must run before close or unlink can overwrite it.
    error = std::string("cannot ") + action + " " + path + ": " + std::generic_category().message(errno);
    return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail(error, "create", temporary);
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        // A write interrupted by a signal is retried, and short writes continue from `written`.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes written counts as failure so the loop cannot spin forever.
        if (count <= 0) {
            Fail(error, "write", temporary);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(count);
    }
    // close can report write errors that were deferred, so its result decides success too.
    if (::close(fd) != 0) {
        Fail(error, "write", temporary);
        ::unlink(temporary.c_str());
        return false;
    }
    // rename replaces the target in one step, so readers see either the old file or the whole new
    // one.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        Fail(error, "replace", path);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return Fail(error, "open", path);
    }
    bytes.clear();
    uint8_t buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    // fread returns 0 both at end of file and on error, and ferror tells them apart; an empty file
    // gives empty bytes and success.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return Fail(error, "read", path);
    }
    return true;
}

}  // namespace odrik::sim
