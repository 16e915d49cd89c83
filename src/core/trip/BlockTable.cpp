/*
 * A queue of trip blocks guarded by one mutex and one condition variable that both sides wait on:
 * Append and MarkReadDone feed it, TakeNext drains it in order, and Cancel wakes every waiter.
 * Counters of appended and decoded blocks are kept for progress. Reset sets the limit and clears
 * the done and cancel flags, so it comes before each run.
 */
#include "core/trip/BlockTable.h"

namespace odrik {

bool BlockTable::Append(std::vector<uint8_t> block) {
    {
        std::unique_lock guard(lock_);
        // With maxWaiting_ 0 this passes at once; with a limit of 4, a fifth waiting block makes
        // Append wait until TakeNext removes one.
        changed_.wait(guard, [this] { return cancelled_ || maxWaiting_ == 0 || waiting_.size() < maxWaiting_; });
        if (cancelled_) return false;
        waiting_.push_back(std::move(block));
        ++readCount_;
    }
    changed_.notify_all();
    return true;
}

void BlockTable::MarkReadDone() {
    {
        std::lock_guard guard(lock_);
        readDone_ = true;
    }
    changed_.notify_all();
}

bool BlockTable::TakeNext(std::vector<uint8_t>& block) {
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return cancelled_ || !waiting_.empty() || readDone_; });
        if (cancelled_ || waiting_.empty()) return false;
        block = std::move(waiting_.front());
        waiting_.pop_front();
        // Without a limit no producer ever waits for room, so the wake-up is skipped.
        if (maxWaiting_ == 0) return true;
    }
    changed_.notify_all();  // a producer may wait for the room
    return true;
}

void BlockTable::MarkDecoded() {
    std::lock_guard guard(lock_);
    ++dealIndex_;
}

void BlockTable::Cancel() {
    {
        std::lock_guard guard(lock_);
        cancelled_ = true;
        waiting_.clear();
    }
    changed_.notify_all();
}

void BlockTable::Reset(size_t maxWaiting) {
    std::lock_guard guard(lock_);
    maxWaiting_ = maxWaiting;
    waiting_.clear();
    readCount_ = dealIndex_ = 0;
    readDone_ = cancelled_ = false;
}

size_t BlockTable::ReadCount() const {
    std::lock_guard guard(lock_);
    return readCount_;
}

size_t BlockTable::DealIndex() const {
    std::lock_guard guard(lock_);
    return dealIndex_;
}

bool BlockTable::ReadDone() const {
    std::lock_guard guard(lock_);
    return readDone_;
}

}  // namespace odrik
