#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace odrik {

// The trip blocks of one run, handed from one producer (the import's file splitter, the device
// reader) to the decoder worker in order. It grows as needed, or up to a number of waiting blocks
// set for the run. A block is published only once it is complete, and the producer says when it
// has appended its last one. The consumer owns a block from taking it until it reports it decoded.
class BlockTable {
public:
    // Producer side. Append gives false once the run was cancelled: the producer should stop. With a
    // limit, it waits while that many blocks wait.
    [[nodiscard]] bool Append(std::vector<uint8_t> block);
    void MarkReadDone();

    // Consumer side. Waits for the next block; false when the producer is done and every block
    // was taken, or when the run was cancelled.
    [[nodiscard]] bool TakeNext(std::vector<uint8_t>& block);
    void MarkDecoded();

    // Wakes both sides for good; every later Append and TakeNext gives false.
    void Cancel();
    // Empties the table for a new run. `maxWaiting` 0: no limit (a device's reader must never wait);
    // a file's reader may, so that a slow consumer does not end up holding the whole file.
    void Reset(size_t maxWaiting = 0);

    size_t ReadCount() const;  // blocks appended in this run
    size_t DealIndex() const;  // blocks decoded in this run
    [[nodiscard]] bool ReadDone() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> waiting_;
    size_t readCount_ = 0;
    size_t dealIndex_ = 0;
    size_t maxWaiting_ = 0;
    bool readDone_ = false;
    bool cancelled_ = false;
};

}  // namespace odrik
