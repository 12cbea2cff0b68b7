#include "platform/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

namespace qorin {
namespace {

// Each round runs every piece exactly once, however the pieces and the
// threads compare, and one round's pieces never run into the next's.
TEST(WorkerPool, EveryPieceRunsOnceInEveryRound) {
  for (unsigned threads : {0u, 1u, 3u}) {
    WorkerPool pool(threads);
    EXPECT_EQ(pool.threads(), threads);
    for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{5}, size_t{1000}}) {
      for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> runs(count);
        pool.forEach(count, [&](size_t i) { runs[i].fetch_add(1); });
        for (size_t i = 0; i < count; ++i)
          ASSERT_EQ(runs[i].load(), 1) << threads << " threads, " << count << " pieces, piece " << i;
      }
    }
  }
}

// The work is shared: with pieces that wait for each other, a pool of one
// worker finishes only because both threads take pieces.
TEST(WorkerPool, TheCallerAndTheWorkersRunPiecesAtOnce) {
  WorkerPool pool(1);
  std::atomic<int> started{0};
  std::set<std::thread::id> ran;
  std::mutex ranMutex;
  pool.forEach(2, [&](size_t) {
    started.fetch_add(1);
    while (started.load() < 2) std::this_thread::yield();
    std::lock_guard lock(ranMutex);
    ran.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(ran.size(), 2u);
}

}  // namespace
}  // namespace qorin
