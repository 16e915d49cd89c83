#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace odrik {

// The trip blocks of one run, handed from one producer (the import's file splitter, the device
// reader) to the decoder worker in order. It grows as needed. A block is published only once it is
// complete, and the producer says when it has appended its last one. The consumer owns a block
// from taking it until it reports it decoded.
class BlockTable {
public:
    // Producer side. Append gives false once the run was cancelled: the producer should stop.
    bool Append(std::vector<uint8_t> block);
    void MarkReadDone();

    // Consumer side. Waits for the next block; false when the producer is done and every block
    // was taken, or when the run was cancelled.
    bool TakeNext(std::vector<uint8_t>& block);
    void MarkDecoded();

    // Wakes both sides for good; every later Append and TakeNext gives false.
    void Cancel();
    // Empties the table for a new run.
    void Reset();

    size_t ReadCount() const;  // blocks appended in this run
    size_t DealIndex() const;  // blocks decoded in this run
    bool ReadDone() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::vector<uint8_t>> waiting_;
    size_t readCount_ = 0;
    size_t dealIndex_ = 0;
    bool readDone_ = false;
    bool cancelled_ = false;
};

}  // namespace odrik
