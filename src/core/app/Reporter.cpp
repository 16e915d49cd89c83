/*
 * Prints messages to standard error, with the caption directly before the text. Questions are
 * printed with the fixed answer in brackets, and that answer is returned.
 */
#include "core/app/Reporter.h"

#include <cstdio>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"

namespace odrik {

void StderrReporter::ShowMessage(std::string_view text, std::string_view caption) {
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
                 text.data());
}

bool StderrReporter::Confirm(std::string_view text) {
    // The bracketed answer comes from the message table, so a loaded catalogue translates it.
    std::fprintf(stderr, "%.*s [%s]\n", static_cast<int>(text.size()), text.data(),
                 Msg(answer_ ? text::kAnswerYes : text::kAnswerNo).c_str());
    return answer_;
}

}  // namespace odrik
