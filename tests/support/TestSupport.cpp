/*
 * Implements the general test helpers: a temporary folder removed at the end, whole-file write and
 * read, environment lookups that turn an unset name into empty text, and running a shell command
 * to capture its standard output and exit status.
 */
#include "support/TestSupport.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace odrik::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "odrik-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of the statement, and a failure to
    // write is not reported.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string TestEnv(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

CommandRun RunCommand(const std::string& commandLine) {
    CommandRun run;
    // Redirecting standard input means a program that asks for input sees end of file instead of
    // waiting.
    FILE* pipe = popen((commandLine + " </dev/null").c_str(), "r");
    // When the pipe cannot be opened, status stays -1 and the output stays empty.
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
    const int status = pclose(pipe);
    // A program killed by a signal gives -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace odrik::test
