#pragma once
// A folder of its own below the temporary folder, removed at the end: every run of a benchmark
// keeps its databases and files there, so that runs can overlap.
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace odrik::bench {

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "odrik-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "no temporary folder\n");
            std::abort();
        }
        dir_ = pattern;
    }
    ~BenchFolder() { std::filesystem::remove_all(dir_); }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& dir() const { return dir_; }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

}  // namespace odrik::bench
