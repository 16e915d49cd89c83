#pragma once
#include <string>

namespace odrik {

// The machine-wide single-instance lock: an flock on a world-writable file in /tmp, so that an
// instance of any user of the machine holds it off. Released when the object ends (or the process).
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(std::string path = "/tmp/ODRIK.exe.lock") : path_(std::move(path)) {}
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when another instance runs: the lock is held elsewhere, or access to it is denied, or it
    // cannot be created at all. False once this process holds it.
    bool EnsureSingleInstance();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace odrik
