#pragma once
#include <string>

namespace odrik::test {

// Makes a folder and the files in it read-only for this thread and the programs it starts, until
// the object goes. An ordinary user loses the write permissions; root, whom permissions do not
// stop, gets a read-only bind mount in a mount namespace of its own (nobody else sees it). Ok()
// is false when neither could be done (then the test should be skipped).
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool Ok() const { return ok_; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool ok_ = false;
};

}  // namespace odrik::test
