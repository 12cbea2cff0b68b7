/*
 * Runs a batch of indexed pieces on kept threads and on the caller. forEach publishes a round
 * under mutex_ and bumps round_; each worker wakes on the changed round, claims indices from the
 * shared atomic counter alongside the caller, then counts itself out of busy_, and the caller
 * waits for zero before returning.
 */
#include "platform/core/WorkerPool.h"

#include <algorithm>

namespace qorin {

WorkerPool::WorkerPool(unsigned threads) {
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

unsigned WorkerPool::threadsForThisMachine(unsigned limit) {
  const unsigned processors = std::thread::hardware_concurrency();
  // With 8 processors and limit 4, min(4, 7) gives 4; with 0 or 1 reported processors, no workers
  // are made.
  return std::min(limit, processors > 1 ? processors - 1 : 0u);
}

void WorkerPool::runPieces() {
  // fetch_add hands each index to exactly one thread, and a thread stops at the first index it
  // draws at or past count_.
  for (size_t i = next_.fetch_add(1, std::memory_order_relaxed); i < count_;
       i = next_.fetch_add(1, std::memory_order_relaxed))
    (*piece_)(i);
}

void WorkerPool::work() {
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Waiting for round_ to differ from the last round seen, rather than on a flag, makes each
      // worker run each round once.
      wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
      if (stopping_) return;
      seen = round_;
    }
    runPieces();
    std::lock_guard lock(mutex_);
    if (--busy_ == 0) finished_.notify_one();
  }
}

void WorkerPool::forEach(size_t count, const std::function<void(size_t)>& piece) {
  if (count == 0) return;
  std::lock_guard call(callMutex_);
  if (threads_.empty() || count == 1) {
    for (size_t i = 0; i < count; ++i) piece(i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    piece_ = &piece;
    count_ = count;
    next_.store(0, std::memory_order_relaxed);
    // Every worker counts itself out, even one that found no index left, so busy_ starts at the
    // full thread count.
    busy_ = static_cast<unsigned>(threads_.size());
    ++round_;
  }
  wake_.notify_all();
  runPieces();
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return busy_ == 0; });
  piece_ = nullptr;
}

}  // namespace qorin
