#pragma once
#include <chrono>
#include <cstddef>
#include <string>

namespace odrik::vm {

enum class RunKind { None, Download, Import, Save };

// The words under the download dialog's progress bar. A full logger takes minutes at 115200 baud,
// so a download tells the sectors read and, from the rate measured since it began, the time left.
class RunProgress {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    void Begin(RunKind kind, TimePoint now) {
        kind_ = kind;
        start_ = now;
    }
    void End() { kind_ = RunKind::None; }
    RunKind Kind() const { return kind_; }

    // "Read 12 of 40 sectors, about 1:05 left", "Read 3 blocks of the trip file", "Saved 2 of 5
    // trips"; empty when nothing goes on. `position` and `range` are the progress bar's.
    std::string Text(int sectorCount, size_t blocksRead, int position, int range, TimePoint now) const;

private:
    RunKind kind_ = RunKind::None;
    TimePoint start_{};
};

}  // namespace odrik::vm
