/*
 * Checks how many threads a batch of tasks gets and that running the batch calls each task exactly
 * once.
 */
#include "core/parallel_tasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace core {
namespace {

TEST(ParallelTasks, ThreadsAreBoundedByTheTasks) {
  struct Case {
    size_t count;
    unsigned asked;
    unsigned expected;
  };
  // The result is the smaller of tasks and threads asked for, but at least 1, even with no tasks.
  const Case cases[] = {{0, 4, 1}, {1, 4, 1}, {3, 4, 3}, {10, 4, 4}, {10, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(task_threads(c.count, c.asked), c.expected) << c.count << " " << c.asked;
  EXPECT_GE(task_threads(1000), 1u);
}

// Every task runs once, on a worker the caller was told of, however many
// threads take them.
TEST(ParallelTasks, EveryTaskRunsOnceOnANamedWorker) {
  for (unsigned threads : {1u, 2u, 7u, 0u}) {
    constexpr size_t kTasks = 500;
    // Atomic, because a task run twice could be counted by two threads at once.
    std::vector<std::atomic<int>> runs(kTasks);
    const unsigned workers = task_threads(kTasks, threads);
    std::atomic<bool> worker_in_range{true};
    run_tasks(
        kTasks,
        [&](size_t i, unsigned worker) {
          runs[i].fetch_add(1);
          // Worker numbers must stay below what task_threads returns for the same arguments, so a
          // caller can size per-worker storage from it.
          if (worker >= workers) worker_in_range = false;
        },
        threads);
    for (size_t i = 0; i < kTasks; ++i)
      ASSERT_EQ(runs[i].load(), 1) << "task " << i << ", threads " << threads;
    EXPECT_TRUE(worker_in_range) << threads;
  }
  bool ran = false;
  run_tasks(0, [&](size_t, unsigned) { ran = true; });
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace core
