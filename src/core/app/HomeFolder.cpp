/*
 * Finds or makes the folder the program keeps its files in by trying the --home value, ODRIK_HOME,
 * an Odrik.ini beside the executable, then the XDG data folder, in that order. The folder is then
 * filled from the shared data folder with any file it lacks. Seeding runs on every resolve, so a
 * file added to the shared data later still reaches an older home folder.
 */
#include "core/app/HomeFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/app/Messages.h"
#include "core/app/TextIds.h"

namespace fs = std::filesystem;

namespace odrik {

namespace {

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one are treated alike.
    return value ? value : "";
}

// Copies every file of `from` that `to` lacks; present files (a user's edits) stay.
void SeedMissing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    // Any error from the iterator, including one on increment, ends the walk; files already copied
    // stay.
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (!fs::exists(target, ec)) {
            // Copied whole under a name of this process, then put in place in one step: another
            // run seeding the same folder at the same moment never reads a half-copied file.
            fs::path partial = target;
            partial += ".part" + std::to_string(getpid());
            if (fs::copy_file(it->path(), partial, fs::copy_options::overwrite_existing, ec)) {
                std::error_code linked;
                fs::create_hard_link(partial, target, linked);  // refused when the other run was first
                // When the link failed and the target still does not exist, hard links were
                // refused, so the copy is renamed into place instead; when another run was first,
                // the target exists and this copy is dropped.
                if (linked && !fs::exists(target, ec)) fs::rename(partial, target, ec);
            }
            fs::remove(partial, ec);
        }
    }
}

}  // namespace

std::string ExecutableDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, "." is used, so paths are taken from the working directory.
    return ec ? std::string(".") : exe.parent_path().string();
}

std::string ShareDirectory() {
    std::string configured = EnvOrEmpty("ODRIK_SHARE_DIR");
    if (!configured.empty()) return configured;
    // For example, an executable in /usr/bin gives /usr/bin/../share/odrik, which lexically_normal
    // folds to /usr/share/odrik.
    return (fs::path(ExecutableDirectory()) / ".." / "share" / "odrik").lexically_normal().string();
}

std::optional<HomeFolder> ResolveHomeFolder(const std::string& explicitHome, std::string& error) {
    std::string chosen = explicitHome;
    if (chosen.empty()) chosen = EnvOrEmpty("ODRIK_HOME");
    std::error_code ec;
    if (chosen.empty() && fs::exists(fs::path(ExecutableDirectory()) / "Odrik.ini", ec)) {
        chosen = ExecutableDirectory();
    }
    if (chosen.empty()) {
        std::string dataHome = EnvOrEmpty("XDG_DATA_HOME");
        if (dataHome.empty()) {
            const std::string home = EnvOrEmpty("HOME");
            if (home.empty()) {
                error = Msg(text::kNoHomeFolderVariable);
                return std::nullopt;
            }
            dataHome = home + "/.local/share";
        }
        chosen = dataHome + "/odrik";
    }
    fs::path dir = fs::absolute(chosen, ec).lexically_normal();
    // A trailing separator survives lexically_normal as an empty file name: "/data/odrik/" has no
    // filename, and its parent path is "/data/odrik".
    if (dir.has_filename() == false) dir = dir.parent_path();  // no trailing separator
    fs::create_directories(dir, ec);
    // Whether the folder exists afterwards decides, not the creation's own result, so a folder
    // another process made first also counts.
    if (!fs::is_directory(dir, ec)) {
        error = MsgWith(text::kHomeFolderNotCreated, {dir.string()});
        return std::nullopt;
    }
    SeedMissing(ShareDirectory(), dir);
    for (const char* sub : {"data", "Language", "help", "style/report", "tmp"}) fs::create_directories(dir / sub, ec);
    return HomeFolder{dir.string()};
}

}  // namespace odrik
