#pragma once
#include <string>
#include <vector>

#include "core/app/Reporter.h"

namespace odrik::test {

// Records every message and question instead of showing them.
class RecordingReporter final : public Reporter {
public:
    struct Entry {
        std::string text;
        std::string caption;
    };
    void ShowMessage(std::string_view text, std::string_view caption = {}) override {
        messages.push_back({std::string(text), std::string(caption)});
    }
    bool Confirm(std::string_view text) override {
        questions.emplace_back(text);
        return confirmAnswer;
    }
    std::vector<Entry> messages;
    std::vector<std::string> questions;
    bool confirmAnswer = true;
};

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes `text` to `path`, replacing it.
void WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);

// An environment value the test runner sets (ODRIK_BIN_DIR, ODRIK_SHARE_DIR, ODRIK_SOURCE_DIR).
std::string TestEnv(const char* name);

struct CommandRun {
    int status = -1;  // the exit status; -1 when the program did not exit normally
    std::string out;  // standard output; standard error is left to the test log
};

// Runs a shell command line, standard input empty, and waits for it.
CommandRun RunCommand(const std::string& commandLine);

}  // namespace odrik::test
