/*
 * Makes a folder read-only in a way chosen by the effective user. Anyone other than root loses
 * write permission on the folder and its direct entries, and the result is confirmed with
 * access(). Root instead bind-mounts the folder onto itself in a private mount namespace and
 * remounts that mount read-only. The destructor undoes whichever of the two was done.
 */
#include "support/ReadOnlyFolder.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

namespace odrik::test {
namespace {

namespace fs = std::filesystem;

void SetWritable(const std::string& folder, bool writable) {
    std::error_code error;
    const fs::perms bits =
        writable ? fs::perms::owner_write : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
    // Only the direct entries are changed, not the content of subfolders, and errors are ignored.
    for (const auto& entry : fs::directory_iterator(folder, error)) fs::permissions(entry.path(), bits, how, error);
    fs::permissions(folder, bits, how, error);
}

// The mounts of this thread's own namespace, made once; mount events reach no other namespace.
bool OwnMountNamespace() {
    static const bool made =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return made;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    if (geteuid() != 0) {
        SetWritable(folder_, false);
        // Ok holds only if write access is now actually denied.
        ok_ = access(folder_.c_str(), W_OK) != 0;
        return;
    }
    // Binding the folder onto itself gives it a mount of its own, which can then be remounted
    // read-only without touching the rest of the file system.
    mounted_ = OwnMountNamespace() && mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) == 0;
    ok_ = mounted_ && mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (mounted_) {
        // MNT_DETACH unmounts even when the folder is still in use.
        umount2(folder_.c_str(), MNT_DETACH);
    } else if (geteuid() != 0) {
        SetWritable(folder_, true);
    }
}

}  // namespace odrik::test
