#pragma once
#include <string>
#include <string_view>

namespace odrik {

// Where failures and questions that a user must see go. The core never shows anything itself:
// the desktop program shows a modal message box, the command line prints to stderr and takes its
// answers from flags, tests record what was said.
class Reporter {
public:
    virtual ~Reporter() = default;

    // A message box with a single OK button. The caption is empty for the program's own messages.
    virtual void ShowMessage(std::string_view text, std::string_view caption = {}) = 0;

    // A question with OK and Cancel; true means OK.
    [[nodiscard]] virtual bool Confirm(std::string_view text) = 0;
};

// Swallows nothing: prints every message to standard error; answers every question with `answer`.
class StderrReporter final : public Reporter {
public:
    explicit StderrReporter(bool answer = false) : answer_(answer) {}
    void ShowMessage(std::string_view text, std::string_view caption = {}) override;
    [[nodiscard]] bool Confirm(std::string_view text) override;

private:
    bool answer_;
};

}  // namespace odrik
