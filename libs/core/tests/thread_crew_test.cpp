#include "core/thread_crew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace core {
namespace {

// Job after job, each helper runs each job once under its own number, and
// wait() returns only once all of them have: the crew is reused, not
// restarted, and no job's run leaks into the next.
TEST(ThreadCrew, EachJobRunsOnceOnEveryHelperBeforeWaitReturns) {
  for (unsigned helpers : {0u, 1u, 5u}) {
    ThreadCrew crew(helpers);
    ASSERT_LE(crew.helpers(), helpers);
    for (int round = 0; round < 50; ++round) {
      std::vector<std::atomic<int>> runs(helpers + 1);
      std::atomic<bool> in_range{true};
      const std::function<void(unsigned)> job = [&](unsigned worker) {
        if (worker == 0 || worker > crew.helpers()) {
          in_range = false;
          return;
        }
        runs[worker].fetch_add(1);
      };
      crew.start(job);
      crew.wait();
      EXPECT_TRUE(in_range) << helpers;
      EXPECT_EQ(runs[0].load(), 0);
      for (unsigned w = 1; w <= crew.helpers(); ++w)
        ASSERT_EQ(runs[w].load(), 1) << "helper " << w << " of " << helpers << ", round " << round;
    }
  }
}

// The caller works beside the helpers on a shared queue of tasks, as a
// reader that also takes tasks itself does; every task runs exactly once.
TEST(ThreadCrew, HelpersAndTheCallerShareTheTasks) {
  ThreadCrew crew(3);
  constexpr size_t kTasks = 2000;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::atomic<int>> runs(kTasks);
    std::atomic<size_t> next{0};
    const std::function<void(unsigned)> take = [&](unsigned) {
      for (size_t i = next++; i < kTasks; i = next++) runs[i].fetch_add(1);
    };
    crew.start(take);
    take(0);
    crew.wait();
    for (size_t i = 0; i < kTasks; ++i) ASSERT_EQ(runs[i].load(), 1) << "task " << i << ", round " << round;
  }
}

// Ending the crew while a job runs waits for it: the job's state may go
// right after.
TEST(ThreadCrew, EndingWaitsForTheRunningJob) {
  std::atomic<int> done{0};
  unsigned helpers = 0;
  {
    ThreadCrew crew(2);
    helpers = crew.helpers();
    const std::function<void(unsigned)> slow = [&](unsigned) {
      for (volatile int i = 0; i < 200000; i = i + 1) {
      }
      done.fetch_add(1);
    };
    crew.start(slow);
  }
  EXPECT_EQ(done.load(), int(helpers));
}

}  // namespace
}  // namespace core
