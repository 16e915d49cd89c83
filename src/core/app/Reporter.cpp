#include "core/app/Reporter.h"

#include <cstdio>

namespace odrik {

void StderrReporter::ShowMessage(std::string_view text, std::string_view caption) {
    std::fprintf(stderr, "%.*s%.*s\n", static_cast<int>(caption.size()), caption.data(), static_cast<int>(text.size()),
                 text.data());
}

bool StderrReporter::Confirm(std::string_view text) {
    std::fprintf(stderr, "%.*s [%s]\n", static_cast<int>(text.size()), text.data(), answer_ ? "yes" : "no");
    return answer_;
}

}  // namespace odrik
