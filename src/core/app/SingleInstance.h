#pragma once
#include <string>

namespace odrik {

// The machine-wide single-instance lock: a name in the abstract Unix socket namespace, bound by the
// instance that holds it. Every user of the machine sees the same names, and no file is involved, so
// neither another user's file in /tmp (refused by fs.protected_regular) nor a stale file after a
// crash can stand in the way. Released when the object ends (or the process).
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string name = "ODRIK.exe") : name_(std::move(name)) {}
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when another instance runs: the name is bound elsewhere, or it cannot be bound at all.
    // False once this process holds it.
    [[nodiscard]] bool EnsureSingleInstance();

private:
    std::string name_;
    int fd_ = -1;
};

}  // namespace odrik
