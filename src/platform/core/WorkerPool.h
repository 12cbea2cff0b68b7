#pragma once
// A few threads kept for work that splits into independent pieces (the
// blocks of a large archive file). The calling thread works too, so a pool of
// n threads runs n + 1 pieces at once; forEach returns when every piece is
// done. One forEach runs at a time; the pool is owned by whoever makes it and
// its threads end with it.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qorin {

class WorkerPool {
 public:
  // threads: the workers besides the caller (0 runs everything on the caller).
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Workers for a machine: one fewer than its processors, at most `limit`.
  static unsigned threadsForThisMachine(unsigned limit);

  unsigned threads() const { return static_cast<unsigned>(threads_.size()); }
  // Runs piece(i) for every i in [0, count), each once, on the workers and the
  // calling thread. piece must not throw.
  void forEach(size_t count, const std::function<void(size_t)>& piece);

 private:
  void work();
  void runPieces();

  std::vector<std::thread> threads_;
  std::mutex callMutex_;  // one forEach at a time
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  // The round being run: its pieces, the next piece to take, the workers
  // still in it. A new round changes `round_`.
  const std::function<void(size_t)>* piece_ = nullptr;
  size_t count_ = 0;
  std::atomic<size_t> next_{0};
  unsigned busy_ = 0;
  unsigned long round_ = 0;
  bool stopping_ = false;
};

}  // namespace qorin
